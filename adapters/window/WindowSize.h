#pragma once

#include <optional>

namespace zr {

struct WindowSize {
    int width = 0;
    int height = 0;
};

/// Of an X11 window, in device pixels; empty when there is no such window. Any thread: it asks the server over a
/// connection of its own.
std::optional<WindowSize> windowSize(unsigned long window);

} // namespace zr
