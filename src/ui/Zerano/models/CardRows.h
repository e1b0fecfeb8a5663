#pragma once

#include <QList>
#include <QVariant>

/// What the card lists answer for a card's role: a pointer to the item, which is null past the end.
template <typename Item>
QVariant cardAt(const QList<Item>& items, int position) {
    return QVariant::fromValue<const Item*>(position >= 0 && position < items.size() ? &items.at(position) : nullptr);
}
