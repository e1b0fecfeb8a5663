#include "DelegatePollingTask.h"

#include "src/ui/Zerano/home/rows/RowWriter.h"
#include "src/ui/Zerano/models/TreeItems.h"
#include "src/ui/Zerano/widgets/SharedPictures.h"

#include <QMouseEvent>

namespace {

constexpr int kIconGap = 8;

int indentOf(const PollingNode& node) {
    return 42 + rows::kIndent * node.level;
}

} // namespace

int DelegatePollingTask::rowHeight(const QModelIndex& index) const {
    return PollingNode::of(index)->level == 0 ? 56 : 32;
}

void DelegatePollingTask::paintRow(QPainter& painter, const Row& row) const {
    const PollingNode& node = *PollingNode::of(row.index);
    if (node.level == 0)
        return rows::paintHeading(painter, row, *g_pixPolling, node.info.name, true);

    RowWriter writer(painter, row.rect.adjusted(indentOf(node), 0, -2 * kIconGap, 0));
    if (!node.info.isPlan) {
        writer.skip(kIconGap).text(node.info.name, rows::kGrey);
        return;
    }
    const QPixmap camera = *g_pixCam;
    const QString count = QString::number(node.info.deviceCount);
    rows::paintBackground(painter, row, rows::kSelectedBlue);
    writer.arrow(row.isOpen()).text(node.info.name, rows::kGrey, camera.width() + 2 * kIconGap + writer.widthOf(count));
    writer.skip(kIconGap).icon(camera, kIconGap).text(count, rows::kInk);
}

bool DelegatePollingTask::isClickable(const Row& row, QPoint point) const {
    const PollingNode& node = *PollingNode::of(row.index);
    return node.info.isPlan && rows::arrowZone(row, indentOf(node)).contains(point);
}

void DelegatePollingTask::onRelease(const Row& row, const QMouseEvent& event) {
    const PollingNode& node = *PollingNode::of(row.index);
    if (!node.info.isPlan)
        return;
    if (event.button() == Qt::LeftButton)
        toggleFolder(row.index);
    else if (event.button() == Qt::RightButton && node.level > 0)
        emit signalMore(row.index, row.rect.top());
}
