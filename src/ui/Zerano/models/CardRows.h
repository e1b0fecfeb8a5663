#pragma once

#include <QStringList>
#include <QVariant>

#include <functional>

/// What the card lists answer for a card's role: a pointer to the item, which is null past the end.
template <typename Item>
QVariant cardAt(const QList<Item>& items, int position) {
    return QVariant::fromValue<const Item*>(position >= 0 && position < items.size() ? &items.at(position) : nullptr);
}

/// What a screen reader says for the row of `count` cards from `position` on.
template <typename Item, typename Label>
QString cardLabels(const QList<Item>& items, int position, int count, Label label) {
    QStringList labels;
    for (const Item& item : items.mid(position, count))
        labels.append(std::invoke(label, item));
    return labels.join(QLatin1String(", "));
}
