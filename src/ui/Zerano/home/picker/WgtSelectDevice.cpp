#include "WgtSelectDevice.h"

#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/home/rows/RowWriter.h"
#include "src/ui/Zerano/models/ModelDevList.h"
#include "src/ui/Zerano/widgets/SharedPictures.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

constexpr int kMargin = 16;
constexpr int kIconRoom = 26;

/// The organisation's row is only a gap above the list.
bool isGap(const DeviceNode& node) {
    return node.level == 0 && node.row == ModelDevList::kOrganizationRow;
}

bool isFolder(const DeviceNode& node) {
    return node.info.type != _DEVICE_ITEM_INFO::kSingleCamera;
}

} // namespace

int SelectDevDelegate::rowHeight(const QModelIndex& index) const {
    const DeviceNode& node = *DeviceNode::of(index);
    if (isGap(node))
        return 6;
    return node.level == 0 ? 34 : 32;
}

void SelectDevDelegate::paintRow(QPainter& painter, const Row& row) const {
    const DeviceNode& node = *DeviceNode::of(row.index);
    if (isGap(node))
        return;
    const bool isHeading = node.level == 0;
    RowWriter writer(painter, row.rect.adjusted(kMargin, 0, -2 * kMargin, 0),
                     isHeading ? rows::kHeadingPixels : rows::kTextPixels);
    if (isHeading) {
        const QPixmap icon = *g_pixDevList;
        writer.icon(icon, kIconRoom - icon.width());
    } else {
        rows::paintBackground(painter, row, rows::kSelectedBlue);
        writer.skip(kIconRoom + rows::kIndent * node.level);
    }
    writer.arrow(row.isOpen(), isFolder(node)).text(node.info.deviceName, rows::kInk);
}

bool SelectDevDelegate::isClickable(const Row& row, QPoint) const {
    return !isGap(*DeviceNode::of(row.index));
}

void SelectDevDelegate::onRelease(const Row& row, const QMouseEvent& event) {
    const DeviceNode& node = *DeviceNode::of(row.index);
    if (event.button() != Qt::LeftButton || isGap(node))
        return;
    if (isFolder(node))
        toggleFolder(row.index);
    else
        emit signalSelectDevice(row.index);
}

WgtSelectDevice::WgtSelectDevice(QWidget* parent)
    : DevicePicker(parent), m_allDevices(MakeNamed<QCheckBox>("cBoxAllDevice", this)) {
    setObjectName("WgtSelectDevice");
    setFixedSize(354, 421);
    auto* title = MakeNamed<QLabel>("wgt_Title", this, {width(), 48});
    title->setText(tr("Select Device"));
    title->setAlignment(Qt::AlignCenter);
    QTreeView* tree = MakeBareTree("treeView_SelectDev", this);
    m_allDevices->setText(tr("所有设备"));
    m_allDevices->setFixedHeight(32);

    auto* column = MakeLayout<QVBoxLayout>(this);
    column->addWidget(title);
    column->addWidget(tree);
    column->addWidget(m_allDevices);

    ZrDataCore* hub = ZrDataCore::Instance();
    hub->BindDevListView(tree);
    tree->expand(tree->model()->index(ModelDevList::kDeviceListRow, 0));
    const auto* delegate = new SelectDevDelegate(tree);
    connect(delegate, &SelectDevDelegate::signalGetChildren, hub, &ZrDataCore::RequestStoreGetDevChild);
    connect(delegate, &SelectDevDelegate::signalSelectDevice, this, &WgtSelectDevice::slotSelectDevice);
    connect(hub, &ZrDataCore::signalExpandStoreDevNode, tree, &QTreeView::expand);
    connect(m_allDevices, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked)
            emit signalAllSelectDevice();
    });
}

void WgtSelectDevice::HideSelectAllBox() {
    m_allDevices->hide();
}

void WgtSelectDevice::slotSelectDevice(const QModelIndex& index) {
    m_allDevices->setChecked(false);
    emit signalSelectDevice(index);
}
