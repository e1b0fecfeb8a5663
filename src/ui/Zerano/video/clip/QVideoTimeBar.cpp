/*
 * Draws how much of a clip has played and turns pointer positions back into times. SetTimeRange
 * fixes the scale used by both painting and timeAt; SetCurrentTime moves the mark and repaints. A
 * press moves the mark at once and then emits the time, without waiting for an answer.
 */
#include "QVideoTimeBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr int kToolTipIntervalMs = 200;
constexpr QRgb kTrackColour = 0x808080;
constexpr QRgb kPlayedColour = 0x3CBDFF;

} // namespace

QVideoTimeBar::QVideoTimeBar(QWidget* parent) : QWidget(parent) {
    setObjectName("timeBar");
    setFixedHeight(6);
    setMouseTracking(true);
    // Repaints on enter and leave, so the knob drawn under the mouse comes and goes.
    setAttribute(Qt::WA_Hover);
    m_sinceToolTip.start();
}

void QVideoTimeBar::SetTimeRange(const QDateTime& start, const QDateTime& end) {
    m_start = start;
    m_spanSeconds = start.secsTo(end);
}

void QVideoTimeBar::SetCurrentTime(const QDateTime& time) {
    m_current = time;
    update();
}

QDateTime QVideoTimeBar::timeAt(int x) const {
    // Multiplies before dividing to keep the fraction: with a span of 30 seconds and a width of
    // 900, x = 450 gives 30 * 450 / 900 = 15 seconds.
    return m_start.addSecs(m_spanSeconds * x / width());
}

void QVideoTimeBar::paintEvent(QPaintEvent*) {
    // Without a range, or with an empty one, the division below would be by zero.
    if (m_spanSeconds == 0)
        return;
    const int played = int(width() * m_start.secsTo(m_current) / m_spanSeconds);
    QPainter painter(this);
    painter.fillRect(rect(), QColor(kTrackColour));
    painter.fillRect(0, 0, played, height(), QColor(kPlayedColour));
    if (underMouse()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(played - height() / 2, 0, height(), height());
    }
}

void QVideoTimeBar::mousePressEvent(QMouseEvent* event) {
    SetCurrentTime(timeAt(event->x()));
    emit signalCurrentPlaryTimeChange(m_current);
}

void QVideoTimeBar::mouseMoveEvent(QMouseEvent* event) {
    if (!m_sinceToolTip.hasExpired(kToolTipIntervalMs))
        return;
    m_sinceToolTip.restart();
    QToolTip::showText(event->globalPos(), timeAt(event->x()).toString("yyyy-MM-dd HH:mm:ss"), this);
}
