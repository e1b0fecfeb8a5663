/*
 * Changes two things about a plain slider: a left press outside the handle sets the value at once,
 * and dots are painted over it for the steps between the value and the maximum.
 */
#include "SensitivitySlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>

SensitivitySlider::SensitivitySlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

void SensitivitySlider::SetDotSize(int pixels) {
    m_dotSize = pixels;
    update();
}

void SensitivitySlider::mousePressEvent(QMouseEvent* event) {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    if (event->button() != Qt::LeftButton || handle.contains(event->pos()))
        return QSlider::mousePressEvent(event);

    // Half a handle is taken off so that the handle's middle, not its left edge, lands under the
    // pointer.
    setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), event->x() - handle.width() / 2,
                                             width() - handle.width(), invertedAppearance()));
    event->accept();
}

void SensitivitySlider::paintEvent(QPaintEvent* event) {
    QSlider::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // At width 200, maximum 5 and value 2 the dots centre on x 120 and 160. A maximum of 0 never
    // reaches the division.
    for (int step = std::max(value() + 1, 1); step < maximum(); ++step)
        painter.drawEllipse(width() / maximum() * step - m_dotSize / 2, (height() - m_dotSize) / 2, m_dotSize,
                            m_dotSize);
}
