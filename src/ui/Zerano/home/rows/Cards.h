#pragma once

#include "RowDelegate.h"

#include <QPixmap>
#include <QPointer>
#include <QSet>

#include <vector>

class MgrDevThumbnail;

// Cards: the pictures by which the follow, history and LAN pages offer cameras.

namespace cards {

inline constexpr int kPerRow = 2;

/// The place of the left (0) or right (1) of two cards that are centred in a row.
QRect pairedCard(const QRect& row, int slot, int height);
/// The line under a card.
QRect captionOf(const QRect& card);
/// Paints the picture centred on a grey ground, or a placeholder when it is null; under the pointer, a play mark too.
void paint(QPainter& painter, const QRect& card, const QPixmap& picture, bool pointedAt);

template <class Item>
struct Card {
    const Item* item;
    QRect picture;
};

/// The cards of a row whose model gives a `const Item*` for `leftRole` and for the role after it.
template <class Item>
std::vector<Card<Item>> pairIn(const Row& row, int leftRole, int height) {
    std::vector<Card<Item>> pair;
    for (int slot = 0; slot < kPerRow; ++slot) {
        if (const Item* item = row.index.data(leftRole + slot).value<const Item*>())
            pair.push_back({item, pairedCard(row.rect, slot, height)});
    }
    return pair;
}

/// Null beside the pictures.
template <class Item>
const Item* itemAt(const std::vector<Card<Item>>& pair, QPoint point) {
    for (const Card<Item>& card : pair) {
        if (card.picture.contains(point))
            return card.item;
    }
    return nullptr;
}

} // namespace cards

/// The cameras' preview pictures for the cards of one view, which owns it and is repainted when one arrives.
/// A missing picture is asked for once each time that the view is shown.
class Thumbnails : public QObject {
public:
    explicit Thumbnails(QAbstractItemView* view);

    /// Null until the picture has come.
    QPixmap scaled(const QString& deviceId, QSize size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void request(const QString& deviceId);

    QPointer<MgrDevThumbnail> m_source;
    QSet<QString> m_requested;
};
