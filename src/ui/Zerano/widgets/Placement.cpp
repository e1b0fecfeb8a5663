#include "Placement.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

void MoveWidgetToCenter(QWidget* widget, QWidget* reference) {
    const QRect area =
        reference ? QRect(reference->mapToGlobal({0, 0}), reference->size()) : widget->screen()->availableGeometry();
    widget->move(area.topLeft() + QPoint((area.width() - widget->width()) / 2, (area.height() - widget->height()) / 2));
}

void KeepAboveActiveWindow(QWidget* dialog) {
    dialog->setAttribute(Qt::WA_QuitOnClose, false);
    QWidget* owner = QApplication::activeWindow();
    // Tips and other dialogs may be gone long before this one.
    if (!owner || owner->windowType() != Qt::Window)
        owner = g_pMainWindow;
    if (dialog->parentWidget() || !owner || owner == dialog || !owner->isVisible())
        return;
    dialog->createWinId();
    dialog->windowHandle()->setTransientParent(owner->windowHandle());
}
