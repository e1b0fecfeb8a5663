#pragma once

#include "base/Export.h"

#include <chrono>
#include <optional>

struct xcb_connection_t;

/// Reaching the X server beside Qt. Any thread.
namespace zr {

/// A new connection for the caller to disconnect, also when it is in error. Use this in place of xcb_connect, which
/// builds the authority file's name in one buffer for the whole process.
ZR_EXPORT xcb_connection_t* connectToXServer();

struct WindowSize {
    int width = 0;
    int height = 0;
};

/// In device pixels; empty when there is no such window.
ZR_EXPORT std::optional<WindowSize> windowSize(unsigned long window);

/// Waits until the window manager has let go of an unmapped top-level window, which it shows by handing the window
/// back to the root. A window that is to become a child must wait for this, or the window manager, once it gets to
/// the unmapping, takes it out of its new parent again. True at once where no window manager has taken the window.
ZR_EXPORT bool waitUntilWithdrawn(unsigned long window, std::chrono::milliseconds limit);

} // namespace zr
