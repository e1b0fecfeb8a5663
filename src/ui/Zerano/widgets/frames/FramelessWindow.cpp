/*
 * Passes the dialog's settings on to a `FramelessHelper`, which is its child and handles the
 * mouse, and reports changes between maximised and not.
 */
#include "FramelessWindow.h"

#include "FramelessHelper.h"
#include "src/ui/Zerano/widgets/Placement.h"

#include <QWindowStateChangeEvent>

namespace {

constexpr int kBorderWidth = 5;

} // namespace

FramelessWindow::FramelessWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_helper(new FramelessHelper(this)) {
    setResizeableAreaWidth(kBorderWidth);
}

void FramelessWindow::setResizeable(bool resizable) {
    m_helper->SetResizable(resizable);
}

void FramelessWindow::setResizeableAreaWidth(int width) {
    // The helper reads a width below 1 as a request for its usual 4 pixels, so 0 is raised to 1 to
    // stay narrow.
    width = std::max(width, 1);
    m_helper->SetDraggableMargins(width, width, width, width);
}

void FramelessWindow::setTitleBar(QWidget* titleBar) {
    m_helper->SetTitleBar(titleBar);
}

void FramelessWindow::addIgnoreWidget(QWidget* widget) {
    // Ignored means ignored as a control: pressing and moving on the widget drags the dialog.
    m_helper->AddIncludeItem(widget);
}

void FramelessWindow::setVisible(bool visible) {
    // Runs only on the way from hidden to visible, and before the base class shows the dialog.
    if (visible && !isVisible())
        KeepAboveActiveWindow(this);
    QDialog::setVisible(visible);
}

void FramelessWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        // Minimising and full screen raise this event too, so the old state is compared to signal
        // only a real change of the maximised bit.
        const bool wasMaximized =
            static_cast<QWindowStateChangeEvent*>(event)->oldState().testFlag(Qt::WindowMaximized);
        if (wasMaximized != isMaximized())
            emit signalMax(isMaximized());
    }
    QDialog::changeEvent(event);
}
