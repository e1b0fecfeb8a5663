/*
 * Turns raw mouse events into window moves, resizes, maximising and cursor shapes. A filter on the
 * whole application picks out the events of the window's native windows and hands them to
 * `onPress()`, `onMove()` or `onDoubleClick()`. Edges are tested before the caption, so a border
 * that overlaps the title bar resizes. A press on an edge starts the resize at once, while a press
 * on the caption is only remembered in `m_captionPress` until the pointer moves. Handlers that
 * return true keep the event from the widget beneath.
 */
#include "FramelessHelper.h"

#include "SystemDrag.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

namespace {

constexpr int kUsualBorderWidth = 4;

// Margins start at 0, which counts as 4 here, so the edges work even before
// `SetDraggableMargins()` is called.
int borderWidth(int wanted) {
    return wanted < 1 ? kUsualBorderWidth : wanted;
}

bool isControl(const QWidget* widget) {
    // The cast catches buttons that were given no focus policy and would otherwise pass for
    // caption.
    return widget->focusPolicy() != Qt::NoFocus || qobject_cast<const QAbstractButton*>(widget);
}

// Climbs from a native child window to its top level. If `topLevel` is null, as before the widget
// has a native window, the climb ends at null and the answer is false.
bool liesIn(const QWindow* window, const QWindow* topLevel) {
    while (window && window != topLevel)
        window = window->parent();
    return window != nullptr;
}

} // namespace

FramelessHelper::FramelessHelper(QWidget* window) : QObject(window), m_window(window) {
    // Native children get their mouse events through windows of their own, which come and go.
    qApp->installEventFilter(this);
}

void FramelessHelper::SetDraggableMargins(int left, int top, int right, int bottom) {
    m_margins = {left, top, right, bottom};
}

bool FramelessHelper::HitTest(const QPoint& point) const {
    // A title bar widget takes precedence over the height. Once it is destroyed the `QPointer` is
    // null and the height counts again; at its initial 0 no point is caption.
    const bool inZone = m_titleBar ? m_titleBar->rect().contains(m_titleBar->mapFrom(m_window, point))
                                   : m_titleBarHeight < 0 || (point.y() >= 0 && point.y() < m_titleBarHeight);
    if (!inZone)
        return false;
    // Goes from the innermost widget outwards, and the first one that matches decides: a label in
    // an excluded panel is not caption, but an included button in that panel is. For a widget in
    // both sets, inclusion wins.
    for (const QWidget* child = m_window->childAt(point); child && child != m_window; child = child->parentWidget()) {
        if (m_included.contains(child) || child == m_titleBar)
            return true;
        if (m_excluded.contains(child) || isControl(child))
            return false;
    }
    return true;
}

Qt::Edges FramelessHelper::EdgesAt(const QPoint& point) const {
    Qt::Edges edges;
    if (m_window->isMaximized() || m_window->isFullScreen() || !m_window->rect().contains(point))
        return edges;
    if (canResize(Qt::Horizontal)) {
        // Each side is tested by itself, so a corner yields two edges. In a window 800 wide with a
        // right margin of 5, x from 795 to 799 is the right edge.
        edges.setFlag(Qt::LeftEdge, point.x() < borderWidth(m_margins.left()));
        edges.setFlag(Qt::RightEdge, point.x() >= m_window->width() - borderWidth(m_margins.right()));
    }
    if (canResize(Qt::Vertical)) {
        edges.setFlag(Qt::TopEdge, point.y() < borderWidth(m_margins.top()));
        edges.setFlag(Qt::BottomEdge, point.y() >= m_window->height() - borderWidth(m_margins.bottom()));
    }
    return edges;
}

bool FramelessHelper::canResize(Qt::Orientation direction) const {
    // Equal minimum and maximum sizes leave no room, which turns off the edges of that direction
    // only.
    const QSize room = m_window->maximumSize() - m_window->minimumSize();
    return m_resizable && (direction == Qt::Horizontal ? room.width() : room.height()) > 0;
}

bool FramelessHelper::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // This filter sees every event of the application's main thread, so the cheap test on the type
    // comes first.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove)
        return false;
    // Qt delivers a mouse event to the native window and then to a widget; taking only the former
    // avoids handling it twice. While a pop-up is open, the mouse is left to it.
    if (!watched->isWindowType() || QApplication::activePopupWidget() ||
        !liesIn(static_cast<QWindow*>(watched), m_window->windowHandle()))
        return false;

    const auto* mouse = static_cast<QMouseEvent*>(event);
    // The event's local position may be relative to a native child, so the global one is mapped
    // instead.
    const QPoint point = m_window->mapFromGlobal(mouse->globalPos());
    if (type == QEvent::MouseMove)
        return onMove(point, mouse->buttons());
    if (mouse->button() != Qt::LeftButton)
        return false;
    return type == QEvent::MouseButtonPress ? onPress(point) : onDoubleClick(point);
}

bool FramelessHelper::onPress(const QPoint& point) {
    if (const Qt::Edges edges = EdgesAt(point)) {
        StartSystemDrag(m_window->windowHandle(), m_window->mapToGlobal(point), edges);
        return true;
    }
    // The move begins with the first motion: the window manager would swallow the rest of a double click.
    m_captionPress = HitTest(point) ? std::optional(m_window->mapToGlobal(point)) : std::nullopt;
    return m_captionPress.has_value();
}

bool FramelessHelper::onMove(const QPoint& point, Qt::MouseButtons buttons) {
    // The first motion uses up the press whatever the buttons are, so a click released without
    // moving cannot start a drag later. The drag is anchored at the press, not at the present
    // point, so the distance already covered is not lost.
    if (const auto press = std::exchange(m_captionPress, std::nullopt); press && buttons.testFlag(Qt::LeftButton)) {
        StartSystemDrag(m_window->windowHandle(), *press, {});
        return true;
    }
    if (buttons == Qt::NoButton)
        showCursorFor(EdgesAt(point));
    return false;
}

bool FramelessHelper::onDoubleClick(const QPoint& point) {
    if (EdgesAt(point) || !HitTest(point))
        return false;
    // The presses of the double click left an anchor; kept, it would let the next motion with the
    // button down start a move.
    m_captionPress.reset();
    // The XOR flips only the maximised bit. A window fixed in either direction keeps its state,
    // but the double click is still consumed.
    if (canResize(Qt::Horizontal) && canResize(Qt::Vertical))
        m_window->setWindowState(m_window->windowState() ^ Qt::WindowMaximized);
    return true;
}

void FramelessHelper::showCursorFor(Qt::Edges edges) {
    // The cursor is touched only when the edges change, not on each motion.
    if (std::exchange(m_hoveredEdges, edges) == edges)
        return;
    const bool sideways = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool upright = edges & (Qt::TopEdge | Qt::BottomEdge);
    // Matters only in corners: top left (both set) and bottom right (neither set) share the
    // falling diagonal, while the other two corners differ and get the rising one.
    const bool falling = edges.testFlag(Qt::LeftEdge) == edges.testFlag(Qt::TopEdge);
    if (sideways && upright)
        m_window->setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    else if (sideways || upright)
        m_window->setCursor(sideways ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    else
        m_window->unsetCursor();
}
