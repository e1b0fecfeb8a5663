/*
 * Turns mouse positions on a round pad into one of eight camera directions and signals every
 * change. Mouse events feed _CheckPoint, which stores the direction and the press state and
 * announces only differences, while a timer announces the unchanged pair again during a hold.
 * Painting reads the same two fields, so the lit sector matches what was last sent.
 */
#include "WgtPtz.h"

#include "src/common/ZrJournal/Log.h"
#include "src/ui/Zerano/widgets/frames/Translucency.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

using namespace std::chrono_literals;

namespace {

constexpr zr::Logger kLog{"Zdesk"};
constexpr QPoint kHubCorner{58, 49};
constexpr int kRadius = 60;
constexpr int kSectors = 8;
constexpr double kSectorDegrees = 360.0 / kSectors;
constexpr QRgb kPressedColour = 0x01AEA7;
constexpr QRgb kHoverColour = 0x24C3BD;

} // namespace

// m_centre is computed from the size of m_hub, so m_hub must stay declared before it.
WgtPtz::WgtPtz(QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      m_centre(kHubCorner + QPoint(m_hub.width() / 2, m_hub.height() / 2)) {
    setObjectName("WgtPtz");
    setFixedSize(m_background.size());
    setMouseTracking(true);
    // The click that closes the pad must not also reach the button that opens it.
    setAttribute(Qt::WA_NoMouseReplay);
    // Without a compositor a circular mask gives the window its shape: the one-pixel rectangle at
    // the centre grows by 61 on each side to 123 pixels.
    if (HasCompositor())
        setAttribute(Qt::WA_TranslucentBackground);
    else
        setMask(QRegion(QRect(m_centre, m_centre).marginsAdded(QMargins() + kRadius + 1), QRegion::Ellipse));

    m_repeat.setInterval(1s);
    connect(&m_repeat, &QTimer::timeout, this, [this] { announce("WgtPtz::slotTimeout"); });
}

PTZ_DIRECTION WgtPtz::directionAt(QPoint point) const {
    const QPoint toCentre = m_centre - point;
    const int distanceSquared = QPoint::dotProduct(toCentre, toCentre);
    // The hub in the middle points nowhere: a click on it must not turn the camera.
    const int hubRadius = m_hub.width() / 2;
    if (distanceSquared > kRadius * kRadius || distanceSquared < hubRadius * hubRadius)
        return PTZ_DIRECTION_NONE;
    // Adding 360 keeps the angle positive for the modulo. Straight left gives 360, so 8 % 8 = 0;
    // straight up gives 450, so 10 % 8 = 2; straight down gives 270, so 6.
    const double clockwiseFromLeft = qRadiansToDegrees(std::atan2(toCentre.y(), toCentre.x())) + 360;
    return PTZ_DIRECTION(qRound(clockwiseFromLeft / kSectorDegrees) % kSectors);
}

// Hovering comes through here too, so listeners also get directions with pressed false.
void WgtPtz::_CheckPoint(QPoint point, bool pressed) {
    const PTZ_DIRECTION direction = directionAt(point);
    if (direction == m_direction && pressed == m_pressed)
        return;
    m_direction = direction;
    m_pressed = pressed;
    announce("WgtPtz::_CheckPoint");
    update();
}

void WgtPtz::announce(std::string_view function) {
    kLog.in(function).info("signalChangePtz:{},{}", int(m_direction), m_pressed ? "press" : "release");
    emit signalChangePtz(m_direction, m_pressed);
}

void WgtPtz::mousePressEvent(QMouseEvent* event) {
    if (!rect().contains(event->pos()))
        return QWidget::mousePressEvent(event); // which closes the pop-up
    _CheckPoint(event->pos(), true);
    // The press itself has just been announced, so the first repeat follows a second later.
    m_repeat.start();
}

void WgtPtz::mouseReleaseEvent(QMouseEvent* event) {
    m_repeat.stop();
    _CheckPoint(event->pos(), false);
}

void WgtPtz::mouseMoveEvent(QMouseEvent* event) {
    _CheckPoint(event->pos(), m_pressed);
}

void WgtPtz::showEvent(QShowEvent*) {
    m_shown = true;
}

void WgtPtz::hideEvent(QHideEvent*) {
    m_shown = false;
    m_repeat.stop();
    // No release will come now, and without one the camera would turn on and on.
    if (std::exchange(m_pressed, false))
        announce("WgtPtz::hideEvent");
}

void WgtPtz::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(rect(), m_background);
    if (m_direction != PTZ_DIRECTION_NONE) {
        constexpr int kUnitsPerDegree = 16;
        // Qt counts pie angles counterclockwise from three o'clock, in sixteenths of a degree.
        // Direction 0 starts at 157.5 and spans 45 degrees, which centres it on 180, the left.
        const double startDegrees = 180 - (int(m_direction) + 0.5) * kSectorDegrees;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(m_pressed ? kPressedColour : kHoverColour));
        painter.drawPie(m_centre.x() - kRadius, m_centre.y() - kRadius, 2 * kRadius, 2 * kRadius,
                        int(startDegrees * kUnitsPerDegree), int(kSectorDegrees * kUnitsPerDegree));
    }
    painter.drawPixmap(kHubCorner, m_hub);
    painter.drawPixmap(m_centre - QPoint(m_arrows.width() / 2, m_arrows.height() / 2), m_arrows);
}
