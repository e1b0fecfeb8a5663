/*
 * Opens an X connection of its own with one unmanaged window on it, and describes that window to a
 * player as both of its display rectangles.
 */
#include "PlayerWindow.h"

#include <stdexcept>

#include <X11/Xlib.h>

namespace test {

PlayerWindow::PlayerWindow(Rect area) : m_area(area), m_display(XOpenDisplay(nullptr)) {
    if (!m_display)
        throw std::runtime_error("no X server");
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True; // so that no window manager moves or frames it
    m_window = XCreateWindow(m_display, DefaultRootWindow(m_display), area.x, area.y, area.width, area.height, 0,
                             CopyFromParent, InputOutput, nullptr, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(m_display, m_window);
    // Waits until the server has handled the requests, so that the window exists before its id is
    // given out.
    XSync(m_display, False);
}

PlayerWindow::~PlayerWindow() {
    // The server destroys the window along with the connection that created it.
    XCloseDisplay(m_display);
}

QM2DisplayParam PlayerWindow::displayParam() const {
    const QM2Rect whole{0, 0, m_area.width, m_area.height};
    return {m_window, whole, whole};
}

} // namespace test
