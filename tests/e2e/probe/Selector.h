#pragma once

#include <QWidgetList>

namespace probe {

/// The widgets that a selector matches, in the order of their making. ../client/Zdesk.h describes selectors.
QWidgetList select(const QString& selector, bool visibleOnly);

/// What a label, button or field shows.
QString textOf(const QWidget* widget);

} // namespace probe
