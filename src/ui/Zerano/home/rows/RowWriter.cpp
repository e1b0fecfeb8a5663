#include "RowWriter.h"

#include "src/ui/Zerano/widgets/SharedPictures.h"

#include <QPainter>

void rows::paintBackground(QPainter& painter, const Row& row, QRgb selected) {
    constexpr QRgb kUnderPointer = 0xF5F5F8;
    if (row.isUnderPointer())
        painter.fillRect(row.rect, QColor(kUnderPointer));
    else if (row.isSelected())
        painter.fillRect(row.rect, QColor(selected));
}

void rows::paintHeading(QPainter& painter, const Row& row, const QPixmap& icon, const QString& title, bool foldable) {
    const QRect strip(row.rect.left() + 16, row.rect.top() + 24, row.rect.width() - 64, 24);
    RowWriter writer(painter, strip, kHeadingPixels);
    writer.icon(icon, 10);
    if (foldable)
        writer.arrow(row.isOpen());
    writer.text(title, kInk);
}

QRect rows::arrowZone(const Row& row, int x) {
    constexpr int kSlack = 5;
    return {x - kSlack, row.rect.top(), row.rect.height(), row.rect.height()};
}

RowWriter::RowWriter(QPainter& painter, const QRect& strip, int fontPixels) : m_painter(painter), m_rest(strip) {
    QFont font;
    font.setPixelSize(fontPixels);
    painter.setFont(font);
}

RowWriter& RowWriter::skip(int width) {
    m_rest.setLeft(m_rest.left() + width);
    return *this;
}

RowWriter& RowWriter::icon(const QPixmap& picture, int gapAfter) {
    m_painter.drawPixmap(m_rest.left(), m_rest.top() + (m_rest.height() - picture.height()) / 2, picture);
    return skip(picture.width() + gapAfter);
}

RowWriter& RowWriter::arrow(bool open, bool shown) {
    constexpr int kGap = 4;
    const QPixmap picture = open ? *g_pixDownArrow : *g_pixRightArrow;
    return shown ? icon(picture, kGap) : skip(picture.width() + kGap);
}

RowWriter& RowWriter::text(const QString& text, QRgb color, int reserved) {
    const QString shown = m_painter.fontMetrics().elidedText(text, Qt::ElideMiddle, m_rest.width() - reserved);
    m_painter.setPen(QColor(color));
    m_painter.drawText(m_rest, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    return skip(widthOf(shown));
}

int RowWriter::widthOf(const QString& text) const {
    // One more, or the rounding of fractional widths would shorten a text that just fits.
    return m_painter.fontMetrics().horizontalAdvance(text) + 1;
}
