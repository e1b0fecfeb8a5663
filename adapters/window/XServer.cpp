#include "XServer.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <mutex>

namespace zr {

xcb_connection_t* connectToXServer() {
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    return xcb_connect(nullptr, nullptr);
}

std::optional<WindowSize> windowSize(unsigned long window) {
    // XCB, because Xlib ends the process over a window that has gone.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> server(connectToXServer(), &xcb_disconnect);
    const auto request = xcb_get_geometry(server.get(), static_cast<xcb_drawable_t>(window));
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> reply(
        xcb_get_geometry_reply(server.get(), request, nullptr), &std::free);
    return reply ? std::optional(WindowSize{reply->width, reply->height}) : std::nullopt;
}

} // namespace zr
