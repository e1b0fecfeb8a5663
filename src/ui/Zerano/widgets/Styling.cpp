#include "Styling.h"

#include <QVariant>

void SetStyleProperty(QWidget* widget, const char* name, const QVariant& value) {
    widget->setProperty(name, value);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

QPainterPath GetRoundRectPath(const QRect& rect, int diameter) {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect.topLeft(), QPointF(rect.bottomRight())), diameter / 2.0, diameter / 2.0);
    return path;
}

QCustomStyle::QCustomStyle(QObject* owner) {
    setParent(owner);
}

void QCustomStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    if (element != PE_FrameFocusRect)
        QProxyStyle::drawPrimitive(element, option, painter, widget);
}
