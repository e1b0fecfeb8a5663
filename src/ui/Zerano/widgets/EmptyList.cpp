#include "EmptyList.h"

#include <QPainter>

namespace {

constexpr int kPictureTop = 120;
constexpr int kTextTop = 255;
constexpr int kTextHeight = 24;
constexpr int kTextPixels = 14;

} // namespace

void EmptyList::SetEmptyHint(const QString& text, const QPixmap& picture, int maxRows) {
    m_strHint = text;
    m_pixHint = picture;
    m_nMaxRows = maxRows;
    viewport()->update();
}

void EmptyList::SetHintEnabled(bool enabled) {
    m_bHintEnabled = enabled;
    viewport()->update();
}

void EmptyList::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    if (!m_bHintEnabled || (model() && model()->rowCount() > m_nMaxRows))
        return;

    QPainter painter(viewport());
    painter.drawPixmap(width() / 2 - m_pixHint.width() / 2, kPictureTop, m_pixHint);
    QFont textFont = font();
    textFont.setPixelSize(kTextPixels);
    painter.setFont(textFont);
    painter.setPen(QColor(0x666666));
    painter.drawText(QRect(0, kTextTop, width(), kTextHeight), Qt::AlignCenter, m_strHint);
}
