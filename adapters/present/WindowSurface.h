#pragma once

#include "Picture.h"

#include <optional>
#include <span>

struct xcb_connection_t;

namespace present {

/// A back buffer for an X window that someone else owns, on a connection of its own. It lies in memory shared with
/// the server where that is possible. The window may vanish at any time: calls then fail, and nothing worse happens.
/// One thread at a time.
class WindowSurface {
public:
    /// Null without a display, or when there is no such true-colour window.
    static std::unique_ptr<WindowSurface> open(uint32_t window);

    WindowSurface(xcb_connection_t* connection, uint32_t window) : m_connection(connection), m_window(window) {}
    WindowSurface(const WindowSurface&) = delete;
    ~WindowSurface();

    uint32_t window() const { return m_window; }

    /// The back buffer, at the window's present size and padded. The server has finished with its last content.
    const Picture* acquire();
    /// Shows the back buffer, without waiting for the server.
    void present();

    /// What was shown last; null before the first time.
    const Picture* presented() const { return m_hasContent ? &m_image : nullptr; }

private:
    bool bind();
    std::optional<Size> querySize();
    bool reserve(size_t bytes);
    void release();
    void sendInStrips();

    xcb_connection_t* const m_connection;
    const uint32_t m_window;
    uint32_t m_graphics = 0;
    uint8_t m_depth = 0;
    bool m_canShare = false;

    std::span<uint8_t> m_memory;
    uint32_t m_segment = 0; ///< 0 while the server does not share m_memory
    Picture m_image;
    bool m_hasContent = false;
};

} // namespace present
