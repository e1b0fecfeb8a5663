#include "WgtSelectOrganization.h"

#include "DelegateStore.h"
#include "PopupDeviceFeature.h"
#include "PopupDeviceListFeature.h"
#include "PopupGroupFeature.h"
#include "PopupStoreFeature.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/home/Page.h"
#include "src/ui/Zerano/models/TreeItems.h"
#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/widgets/SharedPictures.h"
#include "src/ui/Zerano/widgets/frames/WgtPopup.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeView>

#include <algorithm>

WgtSelectOrganization::WgtSelectOrganization(QWidget* parent)
    : QWidget(parent), m_tree(MakeBareTree("treeView_SelectOrg", this)),
      m_storeMenu(new WgtPopup<PopupStoreFeature>(this)), m_deviceListMenu(new WgtPopup<PopupDeviceListFeature>(this)),
      m_deviceMenu(new WgtPopup<PopupDeviceFeature>(this)), m_groupMenu(new WgtPopup<PopupGroupFeature>(this)) {
    buildForm();
    connectTree();

    // The organisations can be slow to come, and the tree must not look empty meanwhile; so can the devices.
    auto* spinner =
        new Spinner(":/UICommon/Assert/Image/ico_loading.gif", 60, this, tr("Loading the organisations..."));
    connect(ZrDataCore::Instance(), &ZrDataCore::signalOrgStartLoading, spinner, &QWidget::show);
    connect(ZrDataCore::Instance(), &ZrDataCore::signalOrgStopLoading, spinner, &QWidget::hide);
    followDeviceLoads();
}

QWidget* WgtSelectOrganization::makeFailureNotice(FailedList list) {
    auto* notice = MakeNamed<QWidget>("wgt_OrgFailed", this);
    auto* column = MakeLayout<QVBoxLayout>(notice, {18, 24, 18, 24}, 12);
    const bool devices = list == FailedList::Devices;
    QLabel* text =
        AddLabel(column, "lab_OrgFailed",
                 devices ? tr("The devices could not be loaded.") : tr("The organisations could not be loaded."));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    auto* reload = MakeNamed<QPushButton>("pBtn_OrgReload", notice);
    reload->setText(devices ? tr("Reload Device List") : tr("Reload StoreInfo"));
    reload->setCursor(Qt::PointingHandCursor);
    column->addWidget(reload, 0, Qt::AlignHCenter);
    return notice;
}

/// A device list ends when it comes, also after a sign-out, or with its node: one that has left the tree (a sign-out
/// or a reload empties it) never hears back. Only a failure while signed in is told.
void WgtSelectOrganization::followDeviceLoads() {
    auto* spinner = new Spinner(":/UICommon/Assert/Image/ico_loading.gif", 60, this, tr("Loading the devices..."));
    spinner->setObjectName("wgt_DevicesLoading");
    const auto showWhileLoading = [this, spinner] {
        std::erase_if(m_devicesLoading, [](const QPersistentModelIndex& node) { return !node.isValid(); });
        spinner->setVisible(!m_devicesLoading.empty());
    };
    ZrDataCore* hub = ZrDataCore::Instance();
    connect(hub, &ZrDataCore::signalStoreDevicesStart, spinner, [this, showWhileLoading](const QModelIndex& node) {
        m_devicesLoading.emplace_back(node);
        showWhileLoading();
    });
    connect(hub, &ZrDataCore::signalStoreDevicesFinish, spinner,
            [this, hub, showWhileLoading](const QModelIndex& node, ZrStatus status) {
                if (const auto ended = std::ranges::find(m_devicesLoading, QPersistentModelIndex(node));
                    ended != m_devicesLoading.end())
                    m_devicesLoading.erase(ended);
                showWhileLoading();
                if (status != zr::kStatusOk && hub->IsLogin())
                    showFailure(node, FailedList::Devices);
            });
    connect(m_tree->model(), &QAbstractItemModel::modelReset, spinner, showWhileLoading);
    connect(m_tree->model(), &QAbstractItemModel::rowsRemoved, spinner, showWhileLoading);

    // Each list's failure is told until that list loads: another store opened meanwhile says nothing of it.
    connect(hub, &ZrDataCore::signalStoreListFailed, this,
            [this](const QModelIndex& node) { showFailure(node, FailedList::Organizations); });
    connect(hub, &ZrDataCore::signalExpandStoreNode, this,
            [this](const QModelIndex& node) { endFailure(node, FailedList::Organizations); });
    connect(hub, &ZrDataCore::signalStoreDevicesFinish, this, [this](const QModelIndex& node, ZrStatus status) {
        if (status == zr::kStatusOk)
            endFailure(node, FailedList::Devices);
    });
    // The whole tree loads afresh.
    connect(hub, &ZrDataCore::signalOrgStartLoading, this,
            [this] { endFailures([](const Failure&) { return true; }); });
    const auto endLeftNodes = [this] {
        endFailures([](const Failure& failure) { return !failure.root && !failure.node.isValid(); });
    };
    connect(m_tree->model(), &QAbstractItemModel::modelReset, this, endLeftNodes);
    connect(m_tree->model(), &QAbstractItemModel::rowsRemoved, this, endLeftNodes);
}

void WgtSelectOrganization::showFailure(const QModelIndex& node, FailedList list) {
    const auto told = std::ranges::find_if(
        m_failures, [&](const Failure& failure) { return failure.node == node && failure.list == list; });
    if (told != m_failures.end())
        return;
    QWidget* notice = makeFailureNotice(list);
    connect(notice->findChild<QPushButton*>("pBtn_OrgReload"), &QPushButton::clicked, this,
            [this, node = QPersistentModelIndex(node), list] { reload(node, list); });
    // Below the title and the notices before it, above the tree.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1 + static_cast<int>(m_failures.size()), notice);
    m_failures.push_back({node, !node.isValid(), list, notice});
}

void WgtSelectOrganization::endFailures(const std::function<bool(const Failure&)>& ended) {
    std::erase_if(m_failures, [&](const Failure& failure) {
        if (!ended(failure))
            return false;
        failure.notice->hide();
        failure.notice->deleteLater();
        return true;
    });
}

void WgtSelectOrganization::endFailure(const QModelIndex& node, FailedList list) {
    endFailures([&](const Failure& failure) { return failure.node == node && failure.list == list; });
}

void WgtSelectOrganization::reload(const QPersistentModelIndex& node, FailedList list) {
    endFailure(node, list);
    ZrDataCore* hub = ZrDataCore::Instance();
    if (list == FailedList::Devices) {
        // The organisation may have been loaded afresh meanwhile, with its devices.
        if (node.isValid())
            loadDevices(node);
        return;
    }
    if (node.isValid()) {
        hub->RequestStoreList(node);
        return;
    }
    hub->RequestStoreListRoot();
}

void WgtSelectOrganization::buildForm() {
    setObjectName("WgtSelectOrganization");
    auto* title = MakeNamed<QWidget>("wgt_Title", this);
    title->setFixedHeight(48);
    auto* titleRow = MakeLayout<QHBoxLayout>(title, {18, 0, 18, 0}, 8);
    AddLabel(titleRow, "lab_Ico", {}, {16, 16})->setPixmap(*g_pixOrg);
    AddLabel(titleRow, "label", tr("Select Org"));

    auto* column = MakeLayout<QVBoxLayout>(this);
    column->addWidget(title);
    column->addWidget(m_tree);
}

void WgtSelectOrganization::connectTree() {
    ZrDataCore* hub = ZrDataCore::Instance();
    hub->BindStoreView(m_tree);
    connect(hub, &ZrDataCore::signalExpandStoreNode, m_tree, &QTreeView::expand);

    const auto* delegate = new DelegateStore(m_tree);
    connect(delegate, &DelegateStore::signalGetChildren, hub, &ZrDataCore::RequestStoreList);
    connect(delegate, &DelegateStore::signalSelectThis, hub, &ZrDataCore::slotStoreIdChange);
    connect(delegate, &DelegateStore::signalGetDeviceList, this, &WgtSelectOrganization::loadDevices);
    connect(delegate, &DelegateStore::signalMore, this, &WgtSelectOrganization::showMenu);
    connect(delegate, &DelegateStore::signalDeviceNodeDoubleCllick, this,
            &WgtSelectOrganization::signalDeviceNodeDoubleCllick);
    connect(delegate, &DelegateStore::signalStoreNodeDoubleClick, this,
            &WgtSelectOrganization::signalStoreNodeDoubleClick);
}

void WgtSelectOrganization::loadDevices(const QModelIndex& index) {
    if (!ZrCore::Instance()->CheckNetworkConnected())
        return;
    ZrDataCore::Instance()->loadStorageDeviceList(index);
    m_tree->expand(index);
}

void WgtSelectOrganization::showMenu(const QModelIndex& index, int top) {
    const auto open = [&](auto* popup) { MenuOpener(popup, m_tree)(index, top); };
    const _STORE_ITEM_INFO& info = StoreTreeNode::of(index)->info;
    if (info.kind == StoreItemKind::Organization)
        open(m_storeMenu);
    else if (info.kind == StoreItemKind::DeviceList)
        open(m_deviceListMenu);
    else if (info.device.type == _DEVICE_ITEM_INFO::kSingleCamera)
        open(m_deviceMenu);
    else if (info.device.hasChannels())
        open(m_groupMenu);
}
