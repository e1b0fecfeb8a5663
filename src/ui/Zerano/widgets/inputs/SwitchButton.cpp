/*
 * Keeps the state and the slider's place apart: `m_checked` changes at once, and `restingPosition`
 * tells where the slider belongs for it. A click starts the timer, whose ticks bring `m_position`
 * there step by step, while a resize and the setters that affect the resting place jump there
 * directly. Painting takes colours, text and image from the look of the current state, so these
 * switch before the slider has arrived.
 */
#include "SwitchButton.h"

#include <QPainter>

namespace {

constexpr std::chrono::milliseconds kStepInterval{5};
constexpr int kStepsPerWidth = 50;
constexpr int kNarrowSwitchStep = 2;

} // namespace

SwitchButton::SwitchButton(QWidget* parent) : QWidget(parent) {
    m_timer.setInterval(kStepInterval);
    connect(&m_timer, &QTimer::timeout, this, &SwitchButton::updateValue);
}

void SwitchButton::setChecked(bool checked) {
    // Setting the present state again emits nothing and lets a running glide go on.
    if (std::exchange(m_checked, checked) == checked)
        return;
    placeSlider();
    emit checkedChanged(checked);
}

// The member pointer picks the field, so one function serves the five public setters of looks.
template <class Value>
void SwitchButton::setLooks(Value Look::*member, const Value& off, const Value& on) {
    m_off.*member = off;
    m_on.*member = on;
    update();
}

void SwitchButton::setBgColor(const QColor& off, const QColor& on) {
    setLooks(&Look::track, off, on);
}

void SwitchButton::setSliderColor(const QColor& off, const QColor& on) {
    setLooks(&Look::slider, off, on);
}

void SwitchButton::setTextColor(const QColor& off, const QColor& on) {
    setLooks(&Look::textColor, off, on);
}

void SwitchButton::setText(const QString& off, const QString& on) {
    setLooks(&Look::text, off, on);
}

void SwitchButton::setImage(const QString& off, const QString& on) {
    setLooks(&Look::image, off, on);
}

void SwitchButton::setButtonStyle(ButtonStyle style) {
    m_style = style;
    placeSlider();
}

void SwitchButton::setSpace(int space) {
    m_space = space;
    placeSlider();
}

void SwitchButton::setRectRadius(int radius) {
    m_rectRadius = radius;
    update();
}

int SwitchButton::restingPosition() const {
    if (!m_checked)
        return 0;
    if (m_style == ButtonStyle_Rect)
        return width() - width() / 2;
    // At 100 by 20 with a space of 2 this is 80 for the inner circle and 82 for the outer one,
    // which is 18 wide and so ends at the widget's right edge.
    return width() - height() + (m_style == ButtonStyle_CircleOut ? m_space : 0);
}

void SwitchButton::placeSlider() {
    m_position = restingPosition();
    update();
}

void SwitchButton::updateValue() {
    const int step = width() < kStepsPerWidth ? kNarrowSwitchStep : width() / kStepsPerWidth;
    // The clamp makes the last step land exactly, so the timer can stop. At a width of 100 a way
    // of 80 takes 40 steps of 2, about 200 ms.
    m_position += std::clamp(restingPosition() - m_position, -step, step);
    if (m_position == restingPosition())
        m_timer.stop();
    update();
}

void SwitchButton::mousePressEvent(QMouseEvent*) {
    // A click during a glide turns the slider round from where it is. Listeners hear of the change
    // before the next step is made.
    m_checked = !m_checked;
    m_timer.start();
    emit checkedChanged(m_checked);
}

void SwitchButton::resizeEvent(QResizeEvent*) {
    placeSlider();
}

void SwitchButton::paintEvent(QPaintEvent*) {
    const Look& look = m_checked ? m_on : m_off;
    QPainter painter(this);
    if (m_style == ButtonStyle_Image) {
        const QPixmap image(look.image);
        painter.drawPixmap((width() - image.width()) / 2, (height() - image.height()) / 2, image);
        return;
    }

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.track);
    paintTrack(painter);
    painter.setBrush(look.slider);
    paintSlider(painter);

    const int half = width() / 2;
    // The text is centred on the side that the slider leaves free. At 100 wide with a space of 2
    // that is x 0 to 54 when on and 50 to 98 when off.
    const QRect freeSide =
        m_checked ? QRect(0, 0, half + 2 * m_space, height()) : QRect(half, 0, half - m_space, height());
    painter.setPen(look.textColor);
    painter.drawText(freeSide, Qt::AlignCenter, look.text);
}

void SwitchButton::paintTrack(QPainter& painter) const {
    const double radius = m_style == ButtonStyle_CircleIn ? height() / 2.0 : m_rectRadius;
    const int inset = m_style == ButtonStyle_CircleOut ? m_space : 0;
    painter.drawRoundedRect(rect() - (QMargins() + inset), radius, radius);
}

void SwitchButton::paintSlider(QPainter& painter) const {
    const int inner = height() - 2 * m_space;
    if (m_style == ButtonStyle_Rect)
        painter.drawRoundedRect(m_space + m_position, m_space, width() / 2 - 2 * m_space, inner, m_rectRadius,
                                m_rectRadius);
    else if (m_style == ButtonStyle_CircleIn)
        painter.drawEllipse(m_space + m_position, m_space, inner, inner);
    else
        painter.drawEllipse(m_position, m_space / 2, height() - m_space, height() - m_space);
}
