#include "WgtLanAddDevice.h"

#include "LanAddTable.h"
#include "WgtSelectOrg.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/models/ModelLanAddDevice.h"
#include "src/ui/Zerano/models/TreeItems.h"
#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"
#include "src/ui/Zerano/widgets/frames/WgtPopup.h"
#include "src/ui/Zerano/widgets/inputs/FakeComboBox.h"

#include <QCheckBox>
#include <QTableView>

namespace {

constexpr int kColumnWidths[ModelLanAddDevice::ColumnCount] = {88, 145, 169, 165, 144};
constexpr QSize kButtonSize{122, 36};

} // namespace

WgtLanAddDevice::WgtLanAddDevice(QWidget* parent) : QWidget(parent), m_picker(new WgtPopup<WgtSelectOrg>(this)) {
    setObjectName("wgt_LanAdd");
    auto* content = MakeLayout<QVBoxLayout>(nullptr, {32, 24, 32, 0}, 16);
    content->addLayout(buildTopRow());
    content->addWidget(buildTable());
    auto* column = MakeLayout<QVBoxLayout>(this);
    column->addLayout(content);
    column->addWidget(buildButtons());

    showDeviceCount();
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &WgtLanAddDevice::showDeviceCount);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &WgtLanAddDevice::showDeviceCount);
    connect(m_model, &QAbstractItemModel::modelReset, this, &WgtLanAddDevice::showDeviceCount);
    connect(this, &WgtLanAddDevice::signalClearCheck, m_model, &ModelLanAddDevice::slotChangeCheckAll);
    connect(m_picker->m_pWidget, &WgtSelectOrg::signalChangeOrg, this, &WgtLanAddDevice::slotChangeOrg);
    connect(ZrDataCore::Instance(), &ZrDataCore::signalBindCameraInfoFinish, this, &WgtLanAddDevice::reportBinding,
            Qt::QueuedConnection);
}

WgtLanAddDevice::~WgtLanAddDevice() {
    emit signalClearCheck(false);
}

QBoxLayout* WgtLanAddDevice::buildTopRow() {
    auto* row = MakeLayout<QHBoxLayout>(nullptr, {}, 12);
    AddLabel(row, "lab_DevSearch", tr("Device searched:"));
    m_count = AddLabel(row, "lab_DevNum");
    row->addStretch();

    QPushButton* refresh = AddTextButton(row, "pBtn_Refresh", {0, 24}, tr("Refresh"));
    refresh->setToolTip(tr("Refresh"));
    refresh->setCursor(Qt::PointingHandCursor);
    connect(refresh, &QPushButton::clicked, this, [] {
        if (ZrCore::Instance()->CheckNetworkConnected())
            ZrDataCore::Instance()->RequestRefreshLanAddDevice();
    });

    row->addSpacing(12);
    AddLabel(row, "lab_AddTo", tr("Add to"));
    m_target = MakeNamed<FakeComboBox>("pBtn_SelectOrg", this, {170, 32});
    row->addWidget(m_target);
    connect(m_target, &QPushButton::clicked, this, &WgtLanAddDevice::slotShowSelectOrg);
    return row;
}

QWidget* WgtLanAddDevice::buildTable() {
    auto* table = MakeNamed<QTableView>("tabView_Device", this);
    auto* header = new HeaderViewLanAdd(table);
    table->setHorizontalHeader(header);
    table->setShowGrid(false);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(DelegateLanAddDevice::kRowHeight);

    ZrDataCore::Instance()->BindLanAddDeviceView(table);
    m_model = static_cast<ModelLanAddDevice*>(table->model());
    new DelegateLanAddDevice(table);
    for (int column = 0; column < ModelLanAddDevice::ColumnCount; ++column)
        table->setColumnWidth(column, kColumnWidths[column]);

    connect(m_model, &ModelLanAddDevice::signalCheckStateChanged, header->checkAllBox(), &QCheckBox::setChecked);
    connect(header->checkAllBox(), &QCheckBox::clicked, m_model, &ModelLanAddDevice::slotChangeCheckAll);
    return table;
}

QWidget* WgtLanAddDevice::buildButtons() {
    auto* bottom = MakeNamed<QWidget>("wgt_Bottom", this);
    bottom->setFixedHeight(62);
    auto* row = MakeLayout<QHBoxLayout>(bottom, {}, 16);
    row->addStretch();
    connect(AddTextButton(row, "pBtn_Add", kButtonSize, tr("Add")), &QPushButton::clicked, this,
            &WgtLanAddDevice::slotAddDevcie);
    connect(AddTextButton(row, "pBtn_Cancel", kButtonSize, tr("Cancel")), &QPushButton::clicked, this,
            &WgtLanAddDevice::signalClose);
    row->addStretch();
    return bottom;
}

void WgtLanAddDevice::InitTargetStore() {
    const ZrDataCore* hub = ZrDataCore::Instance();
    m_target->SetText(hub->GetStoreName());
    m_targetShortToken = hub->GetShortToken();
    m_targetUserName = hub->GetVirtualUserName();
}

void WgtLanAddDevice::showDeviceCount() {
    m_count->setNum(m_model->rowCount());
}

void WgtLanAddDevice::slotShowSelectOrg() {
    if (!ZrCore::Instance()->CheckNetworkConnected())
        return;
    m_picker->move(m_target->mapToGlobal({(m_target->width() - m_picker->width()) / 2, m_target->height() + 5}));
    m_picker->show();
}

void WgtLanAddDevice::slotChangeOrg(const QModelIndex& organization) {
    // The picker's index may stand for a node that a reload of the tree has taken away meanwhile.
    const StoreTreeNode* node = StoreTreeNode::of(organization);
    if (!node)
        return;
    const _STORE_ITEM_INFO& store = node->info;
    m_target->SetText(store.name);
    m_targetShortToken = store.shortToken;
    m_targetUserName = store.userName;
}

void WgtLanAddDevice::slotAddDevcie() {
    QStringList macs;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex mac = m_model->index(row, ModelLanAddDevice::MacColumn);
        if (mac.data(ModelLanAddDevice::kCheckedRole).toBool())
            macs.append(mac.data().toString());
    }
    if (macs.isEmpty())
        CommonUIProxy::Instance()->ShowErrorTip(tr("Please select device first"), this);
    else
        ZrDataCore::Instance()->RequestBindCameraInfo(macs, m_targetShortToken, m_targetUserName);
}

void WgtLanAddDevice::reportBinding(int failures) {
    if (failures == 0)
        CommonUIProxy::Instance()->ShowSuccessTip(tr("Add finish"), this);
    else if (failures == 1)
        CommonUIProxy::Instance()->ShowErrorTip(tr("One camera could not be added"), this);
    else
        CommonUIProxy::Instance()->ShowErrorTip(tr("%1 cameras could not be added").arg(failures), this);
}
