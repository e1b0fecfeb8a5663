#include "WgtWifiSignal.h"

#include <QPainter>

namespace {

constexpr int kArcs = 4;
constexpr int kPenWidth = 2;
constexpr int kQuarterTurn = 90 * 16; ///< in QPainter's sixteenths of a degree
const QColor kLit{0x4D, 0x4D, 0x4D};
const QColor kUnlit{0xCC, 0xCC, 0xCC};

} // namespace

void WgtWifiSignal::SetLevel(int level) {
    m_level = level;
    update();
}

void WgtWifiSignal::paintEvent(QPaintEvent* event) {
    const int stepX = (width() - kPenWidth) / 3;
    const int stepY = (height() - kPenWidth) / 3;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(kLit, kPenWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    for (int arc = 0; arc < kArcs; ++arc) {
        pen.setColor(arc <= m_level ? kLit : kUnlit);
        painter.setPen(pen);
        // Each arc is the upper-left quarter of an ellipse centred on the bottom-right corner.
        const QRect ellipse(width() - kPenWidth - arc * stepX, height() - kPenWidth - arc * stepY, 4 + 2 * arc * stepX,
                            4 + 2 * arc * stepY);
        painter.drawArc(ellipse, kQuarterTurn, kQuarterTurn);
    }
    QWidget::paintEvent(event);
}
