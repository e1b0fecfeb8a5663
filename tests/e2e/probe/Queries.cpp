/*
 * Answers questions about the client's widgets: where they lie, whether a click would land, what
 * rows a view shows and which texts are cut off. Widgets and rows share `describeArea`, which
 * prefers the X server's word for the place but tests reachability in Qt's own coordinates. Row
 * queries walk the view's model through `rowsOf`, and `describeRow` scrolls the view as a side
 * effect.
 */
#include "Queries.h"

#include "Selector.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QTreeView>
#include <QWindow>
#include <QX11Info>

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace probe {
namespace {

bool isReachable(QWidget* widget, const QPoint& globalPoint) {
    QWidget* window = widget->window();
    const QWidget* modal = QApplication::activeModalWidget();
    // A modal dialog blocks other windows, but a popup, such as a combo box's list opened from it,
    // still takes clicks.
    const bool blocked = modal && modal != window && window->windowType() != Qt::Popup;
    if (blocked || !widget->isEnabled() || !window->windowHandle() || !window->windowHandle()->isExposed())
        return false;
    // An overlay that belongs to the widget counts as the widget, and so does a control around a label.
    const QWidget* hit = QApplication::widgetAt(globalPoint);
    return hit && (widget->isAncestorOf(hit) ||
                   (hit->isAncestorOf(widget) && widget->testAttribute(Qt::WA_TransparentForMouseEvents)));
}

/// Where a point of the widget lies on the screen. Qt's idea of where a window is can fall behind what the window
/// manager did while Qt was busy, and a click would then miss; the X server knows.
QPoint onScreen(const QWidget* widget, const QPoint& point) {
    const QWidget* window = widget->window();
    if (!QX11Info::isPlatformX11() || !window->internalWinId())
        return widget->mapToGlobal(point);
    // The X server counts device pixels: at a ratio of 2, the point 100,50 in the window is sent
    // as 200,100 and the reply is halved again.
    const QPoint inWindow = widget->mapTo(window, point) * window->devicePixelRatioF();
    xcb_connection_t* server = QX11Info::connection();
    const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> reply(
        xcb_translate_coordinates_reply(
            server,
            xcb_translate_coordinates(server, static_cast<xcb_window_t>(window->internalWinId()),
                                      QX11Info::appRootWindow(), inWindow.x(), inWindow.y()),
            nullptr),
        &std::free);
    return reply ? QPoint(reply->dst_x, reply->dst_y) / window->devicePixelRatioF() : widget->mapToGlobal(point);
}

QJsonObject describeArea(QWidget* widget, const QRect& area, const QString& text) {
    const QPoint corner = onScreen(widget, area.topLeft());
    return {{"name", widget->objectName()},
            {"text", text},
            {"x", corner.x()},
            {"y", corner.y()},
            {"width", area.width()},
            {"height", area.height()},
            {"reachable", isReachable(widget, widget->mapToGlobal(area.center()))}};
}

void collectRows(const QAbstractItemView* view, const QModelIndex& parent, QModelIndexList& rows) {
    const auto* tree = qobject_cast<const QTreeView*>(view);
    for (int row = 0; row < view->model()->rowCount(parent); ++row) {
        rows.append(view->model()->index(row, 0, parent));
        // Children directly follow their parent. The index is copied for the call, since appending
        // to `rows` may move its storage and leave a reference to the last entry dangling.
        if (tree && tree->isExpanded(rows.last()))
            collectRows(view, QModelIndex(rows.last()), rows);
    }
}

QModelIndexList rowsOf(const QWidget* widget) {
    QModelIndexList rows;
    if (const auto* view = qobject_cast<const QAbstractItemView*>(widget); view && view->model())
        collectRows(view, view->rootIndex(), rows);
    return rows;
}

QString textOfRow(const QModelIndex& row) {
    const QVariant name = row.data(Qt::AccessibleTextRole);
    return (name.isValid() ? name : row.data()).toString();
}

bool cutsItsText(const QWidget* widget) {
    const QString text = textOf(widget);
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (text.isEmpty() || (!label && !qobject_cast<const QAbstractButton*>(widget)))
        return false;
    // A wrapping label runs out of height rather than width.
    if (label && label->wordWrap())
        return label->heightForWidth(label->width()) > label->height();
    if (label)
        return label->sizeHint().width() > label->width();
    // Only the text is measured, without the button's padding; `&Save` counts as `Save`.
    return widget->fontMetrics().size(Qt::TextShowMnemonic, text).width() > widget->width();
}

} // namespace

QJsonObject describe(QWidget* widget) {
    return describeArea(widget, widget->rect(), textOf(widget));
}

QJsonValue describeRow(QWidget* widget, const QString& text) {
    for (const QModelIndex& row : rowsOf(widget)) {
        if (textOfRow(row) != text)
            continue;
        // Only an item view yields rows, so the cast holds here.
        auto* view = static_cast<QAbstractItemView*>(widget);
        // Scrolling comes first because visualRect is relative to the viewport. Clipping keeps the
        // middle visible: a row 500 wide in a viewport 200 wide, not scrolled sideways, gives a
        // width of 200 and a click at 100.
        view->scrollTo(row);
        return describeArea(view->viewport(), view->visualRect(row) & view->viewport()->rect(), text);
    }
    return {};
}

QJsonArray rowTexts(QWidget* view) {
    QJsonArray texts;
    for (const QModelIndex& row : rowsOf(view))
        texts.append(textOfRow(row));
    return texts;
}

QJsonArray blemishes() {
    QJsonArray found;
    // Each widget inherits QWidget, so this selector matches all the visible ones.
    for (const QWidget* widget : select("QWidget", true)) {
        if (cutsItsText(widget))
            found.append(widget->objectName() + " cuts off '" + textOf(widget) + "'");
    }
    return found;
}

} // namespace probe
