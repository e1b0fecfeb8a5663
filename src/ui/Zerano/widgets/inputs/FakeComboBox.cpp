/*
 * Lets the base class draw the button, then draws the shown text and an arrow over it.
 */
#include "FakeComboBox.h"

#include <QPainter>

namespace {

constexpr int kInset = 16;

} // namespace

void FakeComboBox::SetText(const QString& text) {
    m_shownText = text;
    update();
}

void FakeComboBox::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    QPainter painter(this);
    // At a width of 200 the text gets x 16 to 168 and the arrow starts at 184, 16 pixels further.
    const QRect textArea = rect().adjusted(kInset, 0, -2 * kInset, 0);
    painter.drawText(textArea, Qt::AlignVCenter,
                     fontMetrics().elidedText(m_shownText, Qt::ElideMiddle, textArea.width()));
    const QPixmap arrow(":/UICommon/Assert/Image/ico_down_arrow.png");
    painter.drawPixmap(width() - kInset, (height() - arrow.height()) / 2, arrow);
}
