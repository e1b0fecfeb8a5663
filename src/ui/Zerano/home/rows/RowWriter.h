#pragma once

#include "RowDelegate.h"

#include <QColor>

namespace rows {

inline constexpr int kIndent = 12; ///< For each level of a tree.

inline constexpr QRgb kInk = 0x2A2A2A;
inline constexpr QRgb kGrey = 0x666666;
inline constexpr QRgb kAccent = 0x3CBDFF;

inline constexpr QRgb kSelected = 0xF3F6F9;
inline constexpr QRgb kSelectedBlue = 0xF0F7FF;

inline constexpr int kCaptionPixels = 12;
inline constexpr int kTextPixels = 14;
inline constexpr int kHeadingPixels = 16;

/// Fills the row when it is selected or under the pointer.
void paintBackground(QPainter& painter, const Row& row, QRgb selected);
/// The row that heads a page: an icon, an arrow when `foldable`, and a title.
void paintHeading(QPainter& painter, const Row& row, const QPixmap& icon, const QString& title, bool foldable = false);
/// Where an arrow that is drawn at `x` can be hit.
QRect arrowZone(const Row& row, int x);

} // namespace rows

/// Paints icons and texts one after the other along the middle of a strip.
class RowWriter {
public:
    RowWriter(QPainter& painter, const QRect& strip, int fontPixels = rows::kTextPixels);

    RowWriter& skip(int width);
    RowWriter& icon(const QPixmap& picture, int gapAfter);
    /// A folder's arrow. Its room is taken even when it is not `shown`, so that names line up.
    RowWriter& arrow(bool open, bool shown = true);
    /// Shortened in the middle, so that `reserved` pixels of the strip stay free behind it.
    RowWriter& text(const QString& text, QRgb color, int reserved = 0);

    int widthOf(const QString& text) const;

private:
    QPainter& m_painter;
    QRect m_rest;
};
