#include "SystemDrag.h"

#include "base/CHandle.h"

#include <QWindow>
#include <QX11Info>

#include <string_view>
#include <xcb/xcb.h>

namespace {

constexpr std::string_view kMessageName = "_NET_WM_MOVERESIZE";
constexpr uint32_t kFromApplication = 1;

/// As the Extended Window Manager Hints number them: clockwise from the top left, and 8 for a move.
uint32_t directionOf(Qt::Edges edges) {
    constexpr uint32_t kDirections[3][3] = {{0, 1, 2}, {7, 8, 3}, {6, 5, 4}};
    return kDirections[1 - edges.testFlag(Qt::TopEdge) + edges.testFlag(Qt::BottomEdge)]
                      [1 - edges.testFlag(Qt::LeftEdge) + edges.testFlag(Qt::RightEdge)];
}

} // namespace

void StartSystemDrag(QWindow* window, const QPoint& anchor, Qt::Edges edges) {
    if (!QX11Info::isPlatformX11()) {
        edges ? window->startSystemResize(edges) : window->startSystemMove();
        return;
    }

    // On X11 Qt's own calls anchor the drag where the pointer last crossed the bare top-level window. With native
    // children covering it, that is long ago, and the window would jump.
    xcb_connection_t* connection = QX11Info::connection();
    const zr::CHandle<xcb_intern_atom_reply_t, free> name(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, kMessageName.size(), kMessageName.data()), nullptr));
    if (!name)
        return;
    const QPoint pixel = anchor * window->devicePixelRatio();
    const xcb_client_message_event_t message{
        .response_type = XCB_CLIENT_MESSAGE,
        .format = 32,
        .window = static_cast<xcb_window_t>(window->winId()),
        .type = name->atom,
        .data = {.data32 = {static_cast<uint32_t>(pixel.x()), static_cast<uint32_t>(pixel.y()), directionOf(edges),
                            XCB_BUTTON_INDEX_1, kFromApplication}},
    };
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    xcb_send_event(connection, false, QX11Info::appRootWindow(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}
