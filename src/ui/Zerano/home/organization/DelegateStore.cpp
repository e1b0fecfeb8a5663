#include "DelegateStore.h"

#include "src/ui/Zerano/home/rows/RowWriter.h"
#include "src/ui/Zerano/models/TreeItems.h"
#include "src/ui/Zerano/widgets/SharedPictures.h"

#include <QMouseEvent>

using namespace std::chrono_literals;

namespace {

constexpr auto kDoubleClickTime = 300ms;
constexpr int kIconGap = 8;

int indentOf(const StoreTreeNode& node) {
    return 24 + rows::kIndent * node.level;
}

bool hasChannels(const _STORE_ITEM_INFO& info) {
    return info.kind == StoreItemKind::Device && info.device.hasChannels();
}

bool isFolder(const _STORE_ITEM_INFO& info) {
    return info.hasChildren || hasChannels(info);
}

void paintFolder(RowWriter& writer, const Row& row, const StoreTreeNode& node) {
    const bool isList = node.info.kind == StoreItemKind::DeviceList;
    const QString online = isList ? QString::number(node.info.onlineCount) : QString();
    const QString total = (isList ? "/" : "") + QString::number(node.info.deviceCount);
    const QPixmap camera = *g_pixCam;
    const int countsWidth = camera.width() + 2 * kIconGap + writer.widthOf(online) + writer.widthOf(total);

    writer.arrow(row.isOpen(), isFolder(node.info));
    writer.text(node.info.name, node.level == 0 ? rows::kInk : rows::kGrey, countsWidth).skip(kIconGap);
    writer.icon(camera, kIconGap).text(online, rows::kAccent).text(total, rows::kInk);
}

void paintDevice(RowWriter& writer, const Row& row, const _STORE_ITEM_INFO& info) {
    if (hasChannels(info))
        writer.arrow(row.isOpen());
    writer.icon(info.device.online ? *g_pixCam : *g_pixCamOffline, kIconGap).text(info.device.deviceName, rows::kGrey);
}

} // namespace

DelegateStore::DelegateStore(QTreeView* tree) : TreeDelegate(tree) {
    m_clickTimer.setSingleShot(true);
    m_clickTimer.setInterval(kDoubleClickTime);
    connect(&m_clickTimer, &QTimer::timeout, this, &DelegateStore::slotSingleClicked);
}

void DelegateStore::paintRow(QPainter& painter, const Row& row) const {
    const StoreTreeNode& node = *StoreTreeNode::of(row.index);
    rows::paintBackground(painter, row, rows::kSelected);
    RowWriter writer(painter, row.rect.adjusted(indentOf(node), 0, -kIconGap, 0));
    if (node.info.kind == StoreItemKind::Device)
        paintDevice(writer, row, node.info);
    else
        paintFolder(writer, row, node);
}

bool DelegateStore::isClickable(const Row& row, QPoint point) const {
    const StoreTreeNode& node = *StoreTreeNode::of(row.index);
    return isFolder(node.info) && rows::arrowZone(row, indentOf(node)).contains(point);
}

void DelegateStore::onPress(const Row& row, const QMouseEvent& event) {
    if (event.button() == Qt::RightButton) {
        emit signalMore(row.index, row.rect.top());
    } else if (event.button() == Qt::LeftButton) {
        m_pressed = row.index;
        m_clickTimer.start();
    }
}

void DelegateStore::onDoubleClick(const Row& row, const QMouseEvent& event) {
    m_clickTimer.stop();
    if (event.button() != Qt::LeftButton)
        return;
    const StoreItemKind kind = StoreTreeNode::of(row.index)->info.kind;
    emit signalSelectThis(row.index);
    if (kind == StoreItemKind::Organization)
        emit signalStoreNodeDoubleClick(row.index);
    else if (kind == StoreItemKind::Device)
        emit signalDeviceNodeDoubleCllick(row.index);
}

void DelegateStore::slotSingleClicked() {
    const QModelIndex index = m_pressed;
    const StoreTreeNode* node = StoreTreeNode::of(index);
    if (!node)
        return;
    if (node->info.kind == StoreItemKind::Organization)
        toggleFolder(index);
    else if (node->info.devicesLoaded || !node->children.empty())
        emit signalExpand(index);
    else if (isFolder(node->info))
        emit signalGetDeviceList(index);
    emit signalSelectThis(index);
}
