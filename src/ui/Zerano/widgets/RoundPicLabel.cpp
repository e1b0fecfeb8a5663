#include "RoundPicLabel.h"

#include <QPainter>

void RoundPicLabel::paintEvent(QPaintEvent* event) {
    const QPixmap picture = pixmap(Qt::ReturnByValue);
    if (picture.isNull())
        return QLabel::paintEvent(event);

    // A textured brush gives the smooth edge that a clip path does not.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    const int diameter = std::min(width(), height());
    painter.drawEllipse(0, 0, diameter, diameter);
}
