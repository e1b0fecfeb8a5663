#pragma once

#include <QJsonObject>

class QWidget;

namespace probe {

/// Name, text and place on the screen, and whether a click on its middle would reach it.
QJsonObject describe(QWidget* widget);

/// The same for the row of an item view that shows this text, after scrolling to it; null when there is none.
QJsonValue describeRow(QWidget* view, const QString& text);
/// The texts of the rows of an item view, but for those inside collapsed nodes.
QJsonArray rowTexts(QWidget* view);

/// The visible labels and buttons that cut their text off.
QJsonArray blemishes();

} // namespace probe
