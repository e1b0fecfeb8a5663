#include "PageShade.h"

#include <QEvent>

PageShade::PageShade(QWidget* window) : QShawdeWidget(window) {
    hide();
    window->installEventFilter(this);
}

void PageShade::setVisible(bool visible) {
    if (visible) {
        // Only a native window can lie above the native windows of the video tiles.
        setAttribute(Qt::WA_NativeWindow);
        setGeometry(parentWidget()->rect());
        raise();
    }
    QShawdeWidget::setVisible(visible);
}

bool PageShade::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QShawdeWidget::eventFilter(watched, event);
}
