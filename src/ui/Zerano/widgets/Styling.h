#pragma once

#include <QPainterPath>
#include <QProxyStyle>
#include <QWidget>

/// A new widget with the object name by which the style sheets know it and, if one is given, a fixed size.
template <class Widget>
Widget* MakeNamed(const QString& name, QWidget* parent, QSize fixedSize = {}) {
    auto* widget = new Widget(parent);
    widget->setObjectName(name);
    if (fixedSize.isValid())
        widget->setFixedSize(fixedSize);
    return widget;
}

/// A new box or grid layout; `owner` may be null for a layout that goes into another.
template <class Layout>
Layout* MakeLayout(QWidget* owner, QMargins margins = {}, int spacing = 0) {
    auto* layout = new Layout(owner);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

/// Sets a property that style-sheet selectors test, and has the widget take the look that now matches.
void SetStyleProperty(QWidget* widget, const char* name, const QVariant& value);

/// The outline of `rect`, taken inclusively, with corners cut from circles of that diameter.
QPainterPath GetRoundRectPath(const QRect& rect, int diameter);

/// A style that draws no focus rectangles. It belongs to `owner`, which installs it with `setStyle`.
class QCustomStyle : public QProxyStyle {
public:
    explicit QCustomStyle(QObject* owner);
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};
