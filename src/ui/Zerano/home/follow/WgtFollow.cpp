#include "WgtFollow.h"

#include "DelegateFollow.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/home/Page.h"
#include "src/ui/Zerano/home/Playing.h"
#include "src/ui/Zerano/models/TreeItems.h"
#include "src/ui/Zerano/widgets/frames/WgtPopup.h"

#include <QTreeView>

namespace {

std::vector<QString> devicesOf(const QModelIndex& group) {
    std::vector<QString> ids;
    for (const auto& child : FollowNode::of(group)->children) {
        if (!child->info.isGroup)
            ids.push_back(child->info.deviceId);
    }
    return ids;
}

} // namespace

PopupFollowFeature::PopupFollowFeature(QWidget* host) : FeatureMenu("PopupFollowFeature", host) {
    addReservedEntry("pBtn_AddGroup", tr("Add Group"), ":/Zerano/Assets/Image/HomeMenu/ico_tjfz.png");
    m_playGroup = addEntry("pBtn_PlayGroup", tr("Play Group"), ":/Zerano/Assets/Image/HomeMenu/ico_bfgfz.png");
    addReservedEntry("pBtn_DeviceManager", tr("Manage Device"), ":/Zerano/Assets/Image/HomeMenu/ico_sbxq.png");
    connect(m_playGroup, &QPushButton::clicked, this, &PopupFollowFeature::slotPlayGroup);
}

void PopupFollowFeature::updateEntries() {
    m_playGroup->setEnabled(!devicesOf(m_index).empty() && !ZrCore::Instance()->IsDevicePolling());
}

void PopupFollowFeature::slotPlayGroup() {
    if (!m_index.isValid() || Playing::openDevices(devicesOf(m_index)))
        emit signalClose();
}

WgtFollowMune::WgtFollowMune(QWidget* host) : FeatureMenu("WgtFollowMune", host) {
    const QPushButton* unfollow =
        addEntry("pBtn_FollowDevice", tr("Unfollow device"), ":/Zerano/Assets/Image/HomeMenu/ico_star.png");
    connect(unfollow, &QPushButton::clicked, this, [this] {
        if (const FollowNode* device = FollowNode::of(m_index))
            ZrDataCore::Instance()->RequestSgUnFollowDevice(device->info.deviceId);
        emit signalClose();
    });
}

WgtFollow::WgtFollow(QWidget* parent) : QWidget(parent) {
    setObjectName("WgtFollow");
    QTreeView* tree = MakeBareTree("treeView_Follow", this);
    MakeLayout<QVBoxLayout>(this)->addWidget(tree);

    ZrDataCore* hub = ZrDataCore::Instance();
    hub->BindFollowView(tree);
    connect(hub, &ZrDataCore::signalExpandFollowNode, tree, &QTreeView::expand);

    const auto* delegate = new DelegateFollow(tree);
    connect(delegate, &DelegateFollow::signalGetChildren, hub, &ZrDataCore::RequestSgDevList);
    connect(delegate, &DelegateFollow::signalChangeViewMode, hub, &ZrDataCore::slotChangeFollowViewMode);
    connect(delegate, &DelegateFollow::signalPlayDevice, this, &Playing::openDevice, Qt::QueuedConnection);
    connect(delegate, &DelegateFollow::signalMore, this, MenuOpener(new WgtPopup<PopupFollowFeature>(this), tree));
    connect(delegate, &DelegateFollow::signalShowRightBtnMune, this,
            MenuOpener(new WgtPopup<WgtFollowMune>(this), tree));
}
