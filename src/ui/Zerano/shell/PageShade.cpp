/*
 * Keeps a child widget stretched over the window below the title bar, by watching both for moves
 * and resizes and by fitting itself again before each show.
 */
#include "PageShade.h"

#include <QEvent>

PageShade::PageShade(QWidget* window, QWidget* titleBar) : QShawdeWidget(window), m_titleBar(titleBar) {
    hide();
    window->installEventFilter(this);
    titleBar->installEventFilter(this);
}

void PageShade::setVisible(bool visible) {
    if (visible) {
        // Only a native window can lie above the native windows of the video tiles.
        setAttribute(Qt::WA_NativeWindow);
        cover();
        raise();
    }
    QShawdeWidget::setVisible(visible);
}

void PageShade::cover() {
    QRect below = parentWidget()->rect();
    // QRect::bottom() is the last row inside: a bar at y 1, 72 high, ends at 72, so the shade
    // starts at 73.
    below.setTop(m_titleBar->geometry().bottom() + 1);
    setGeometry(below);
}

bool PageShade::eventFilter(QObject* watched, QEvent* event) {
    const bool moved = event->type() == QEvent::Resize || event->type() == QEvent::Move;
    if ((watched == parent() || watched == m_titleBar) && moved)
        cover();
    return QShawdeWidget::eventFilter(watched, event);
}
