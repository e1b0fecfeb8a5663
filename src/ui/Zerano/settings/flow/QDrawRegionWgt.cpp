#include "QDrawRegionWgt.h"

#include "src/ui/Zerano/video/Controls.h"

#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>

namespace {

constexpr int kPerMille = 1000;
constexpr int kWaitingSize = 44;
constexpr int kPenWidth = 2;
/// Below the placeholder's picture.
constexpr int kNoticeBelowCentre = 24;
constexpr QRgb kRegionColour = 0x2F89FC;

/// The rectangle with these two corner pixels, however they lie to each other.
QRect spanned(QPoint a, QPoint b) {
    return {QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
            QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()))};
}

int toPixels(int length, int perMille) {
    return static_cast<int>(length * perMille / double(kPerMille));
}

} // namespace

QDrawRegionWgt::QDrawRegionWgt(QWidget* parent)
    : QWidget(parent), m_animation(new QMovie(":/Zerano/Assets/Image/Common/ico_waiting.gif", {}, this)),
      m_waiting(new QLabel(this)) {
    setAttribute(Qt::WA_StyledBackground);
    m_waiting->setObjectName("lab_Waiting");
    m_waiting->setFixedSize(kWaitingSize, kWaitingSize);
    m_waiting->setAlignment(Qt::AlignCenter);
    m_waiting->setMovie(m_animation);
    showWaiting(true);
}

void QDrawRegionWgt::SetRegion(int x, int y, int width, int height) {
    m_region = {x, y, width, height};
    m_drawn = false;
    placePointsFromRegion();
    update();
}

void QDrawRegionWgt::SetSnapshot(const QPixmap& picture) {
    m_snapshot = picture;
    m_picture = picture.isNull() ? Picture::Waiting : Picture::Shown;
    showWaiting(m_picture == Picture::Waiting);
    // The surface may have had another size when the region came.
    if (!m_drawn)
        placePointsFromRegion();
    update();
}

void QDrawRegionWgt::ShowSnapshotFailed() {
    m_snapshot = {};
    m_picture = Picture::Failed;
    showWaiting(false);
    update();
}

QRect QDrawRegionWgt::GetRegion() const {
    if (!m_drawn && !m_region.isEmpty())
        return m_region;
    const QRect drawn = spanned(m_start, m_end);
    const auto perMille = [](int pixels, int length) { return pixels * kPerMille / length; };
    return {QPoint(perMille(drawn.left(), width()), perMille(drawn.top(), height())),
            QPoint(perMille(drawn.right(), width()), perMille(drawn.bottom(), height()))};
}

void QDrawRegionWgt::mousePressEvent(QMouseEvent* event) {
    if (!m_drawEnabled)
        return;
    m_start = clamped(event->pos());
    m_pressed = true;
    m_drawn = true;
    update();
}

void QDrawRegionWgt::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed)
        return;
    m_end = clamped(event->pos());
    update();
}

void QDrawRegionWgt::mouseReleaseEvent(QMouseEvent*) {
    m_pressed = false;
    m_drawEnabled = false;
    // A drag up or to the left still gives a rectangle that grows right and down.
    const QRect drawn = spanned(m_start, m_end);
    m_start = drawn.topLeft();
    m_end = drawn.bottomRight();
    update();
}

void QDrawRegionWgt::paintEvent(QPaintEvent*) {
    if (m_picture == Picture::Waiting)
        return;
    QPainter painter(this);
    if (m_picture == Picture::Shown) {
        painter.drawPixmap(rect(), m_snapshot);
    } else {
        PaintPicturePlaceholder(painter, rect(), 0);
        painter.setPen(QColor(0x999999));
        painter.drawText(rect().adjusted(0, height() / 2 + kNoticeBelowCentre, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                         tr("No picture of the camera"));
    }
    painter.setPen(QPen(QColor(kRegionColour), kPenWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(spanned(m_start, m_end));
}

void QDrawRegionWgt::resizeEvent(QResizeEvent*) {
    m_waiting->move(width() / 2 - kWaitingSize / 2, height() / 2 - kWaitingSize / 2);
}

void QDrawRegionWgt::placePointsFromRegion() {
    const QRect& r = m_region;
    m_start = {toPixels(width(), r.x()), toPixels(height(), r.y())};
    m_end = {toPixels(width(), r.x() + r.width()), toPixels(height(), r.y() + r.height())};
}

QPoint QDrawRegionWgt::clamped(QPoint point) const {
    return {std::clamp(point.x(), 0, width() - 1), std::clamp(point.y(), 0, height() - 1)};
}

void QDrawRegionWgt::showWaiting(bool waiting) {
    m_waiting->setVisible(waiting);
    if (waiting)
        m_animation->start();
    else
        m_animation->stop();
}
