#include "LanAddTable.h"

#include "src/ui/Zerano/home/rows/RowWriter.h"
#include "src/ui/Zerano/models/ModelLanAddDevice.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QCheckBox>
#include <QMouseEvent>

namespace {

constexpr int kInset = 16;
constexpr int kBoxSide = 16;

bool isTicked(const Row& cell) {
    return cell.index.data(ModelLanAddDevice::kCheckedRole).toBool();
}

/// Where the row's box is drawn, the only place where a click ticks it.
QRect tickBox(const Row& cell) {
    return {cell.rect.left() + kInset, cell.rect.top() + (cell.rect.height() - kBoxSide) / 2, kBoxSide, kBoxSide};
}

} // namespace

HeaderViewLanAdd::HeaderViewLanAdd(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_checkAll(MakeNamed<QCheckBox>("cbBox_CheckAll", this)) {
    setSectionResizeMode(QHeaderView::Fixed);
    setStretchLastSection(true);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFixedHeight(46);
    m_checkAll->setGeometry(kInset, (height() - kBoxSide) / 2, kBoxSide, kBoxSide);
}

DelegateLanAddDevice::DelegateLanAddDevice(QAbstractItemView* table) : RowDelegate(table), m_model(table->model()) {}

void DelegateLanAddDevice::paintRow(QPainter& painter, const Row& cell) const {
    rows::paintBackground(painter, cell, rows::kSelected);
    RowWriter writer(painter, cell.rect.adjusted(kInset, 0, 0, 0));
    if (cell.index.column() == ModelLanAddDevice::OrderColumn) {
        writer.icon(QPixmap(isTicked(cell) ? ":/CheckBox/Assets/Image/CheckBox/checked_normal.png"
                                           : ":/CheckBox/Assets/Image/CheckBox/unchecked_normal.png"),
                    8);
    }
    writer.text(cell.index.data().toString(), rows::kInk);
}

bool DelegateLanAddDevice::isClickable(const Row& cell, QPoint point) const {
    return cell.index.column() == ModelLanAddDevice::OrderColumn && tickBox(cell).contains(point);
}

void DelegateLanAddDevice::onRelease(const Row& cell, const QMouseEvent& event) {
    if (event.button() == Qt::LeftButton && isClickable(cell, event.pos()))
        m_model->setData(cell.index, !isTicked(cell), ModelLanAddDevice::kCheckedRole);
}
