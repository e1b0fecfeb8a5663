/*
 * Shows pictures in an X window from memory that the caller fills: acquire asks for the window's
 * current size and lends an image of that size, and present sends it. The pixels reach the server
 * through a shared segment where the connection allows, and otherwise as ordinary requests over
 * the socket, from the same mapping. Each surface owns its connection, and the round trip in
 * acquire keeps the memory from being refilled while the server still reads it.
 */
#include "WindowSurface.h"

#include "adapters/window/XServer.h"
#include "base/CHandle.h"

#include <algorithm>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

// XCB rather than Xlib: it returns errors to the caller, where Xlib hands them to one handler for the whole process.

namespace present {
namespace {

// XCB allocates replies, errors and events with malloc and leaves freeing them to the caller.
template <typename Reply>
zr::CHandle<Reply, std::free> own(Reply* reply) {
    return zr::CHandle<Reply, std::free>(reply);
}

AVPixelFormat pixelsOfDepth(uint8_t depth) {
    switch (depth) {
    case 16: return AV_PIX_FMT_RGB565;
    case 24:
    case 32: return AV_PIX_FMT_RGB32;
    case 30: return AV_PIX_FMT_X2RGB10;
    default: return AV_PIX_FMT_NONE;
    }
}

int bytesPerPixel(uint8_t depth) {
    return depth > 16 ? 4 : 2;
}

/// Memory is shared by passing a descriptor, which takes a local socket and MIT-SHM 1.2.
bool canShareMemory(xcb_connection_t* connection) {
    // Stays 0 if getsockopt fails, which is not AF_UNIX, so the answer is then no.
    int domain = 0;
    socklen_t size = sizeof domain;
    getsockopt(xcb_get_file_descriptor(connection), SOL_SOCKET, SO_DOMAIN, &domain, &size);
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
    if (domain != AF_UNIX || !extension || !extension->present)
        return false;
    // Asked only once the extension is known to be present, as XCB shuts down a connection on
    // which an absent one is used.
    const auto version = own(xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr));
    return version && (version->major_version > 1 || version->minor_version >= 2);
}

} // namespace

std::unique_ptr<WindowSurface> WindowSurface::open(uint32_t window) {
    auto surface = std::make_unique<WindowSurface>(zr::connectToXServer(), window);
    return surface->bind() ? std::move(surface) : nullptr;
}

WindowSurface::~WindowSurface() {
    release();
    xcb_disconnect(m_connection);
}

bool WindowSurface::bind() {
    if (!querySize() || m_image.format.pixels == AV_PIX_FMT_NONE)
        return false;
    m_graphics = xcb_generate_id(m_connection);
    // GraphicsExpose and NoExpose events follow this flag and not the window's event mask, so it
    // is turned off.
    const uint32_t exposures = 0;
    xcb_create_gc(m_connection, m_graphics, m_window, XCB_GC_GRAPHICS_EXPOSURES, &exposures);
    m_canShare = canShareMemory(m_connection);
    return true;
}

std::optional<Size> WindowSurface::querySize() {
    // Waiting for this reply also reads in the errors of earlier requests, so the loop below finds
    // them already queued.
    const auto geometry = own(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, m_window), nullptr));
    // Nothing is selected, so these can only be errors about a window that has gone.
    while (own(xcb_poll_for_queued_event(m_connection))) {
    }
    if (!geometry)
        return std::nullopt;
    m_depth = geometry->depth;
    m_image.format.pixels = pixelsOfDepth(m_depth);
    return Size{geometry->width, geometry->height};
}

const Picture* WindowSurface::acquire() {
    // The server answers in order, so this one round trip also tells that it has read the previous picture.
    const std::optional<Size> size = querySize();
    if (!size)
        return nullptr;
    m_hasContent = false;
    // A window of 100 by 75 at depth 24 gets 76 rows of 112 * 4 = 448 bytes, 34048 bytes in all.
    const int stride = padded(*size).width * bytesPerPixel(m_depth);
    if (!reserve(static_cast<size_t>(stride) * padded(*size).height))
        return nullptr;
    m_image.format.size = *size;
    m_image.planes[0] = m_memory.data();
    m_image.strides[0] = stride;
    return &m_image;
}

void WindowSurface::present() {
    const auto [width, height] = m_image.format.size;
    if (m_segment != 0) {
        // The server works out the row length from the total width, so it is given the padded one;
        // only the window's width is copied.
        xcb_shm_put_image(m_connection, m_window, m_graphics, padded(m_image.format.size).width, height, 0, 0, width,
                          height, 0, 0, m_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, false, m_segment, 0);
    } else {
        sendInStrips();
    }
    xcb_flush(m_connection);
    m_hasContent = true;
}

void WindowSurface::sendInStrips() {
    constexpr size_t kBytesPerRequestUnit = 4;
    const size_t requestBytes = xcb_get_setup(m_connection)->maximum_request_length * kBytesPerRequestUnit;
    const size_t stride = m_image.strides[0];
    const size_t height = m_image.format.size.height;
    // A limit of 65535 units is 262140 bytes; less the header's 24, that holds 34 rows of 7680
    // bytes, so 1080 rows take 32 strips.
    const size_t rowsPerStrip = std::max<size_t>(1, (requestBytes - sizeof(xcb_put_image_request_t)) / stride);
    for (size_t top = 0; top < height; top += rowsPerStrip) {
        const size_t rows = std::min(rowsPerStrip, height - top);
        xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_graphics, padded(m_image.format.size).width,
                      rows, 0, static_cast<int16_t>(top), 0, m_depth, rows * stride, &m_memory[top * stride]);
    }
}

// Memory of 8 MB serves requests above 4 MB and up to 8 MB; others replace it, and its pixels are
// lost.
bool WindowSurface::reserve(size_t bytes) {
    // A tile that shrinks from full screen gives its memory back.
    if (bytes <= m_memory.size() && bytes > m_memory.size() / 2)
        return true;
    release();
    const int descriptor = memfd_create("video", MFD_CLOEXEC);
    const bool sized = descriptor >= 0 && ftruncate(descriptor, static_cast<off_t>(bytes)) == 0;
    void* memory = sized ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0) : MAP_FAILED;
    if (memory != MAP_FAILED)
        m_memory = {static_cast<uint8_t*>(memory), bytes};

    if (!m_memory.empty() && m_canShare) {
        const uint32_t segment = xcb_generate_id(m_connection);
        const auto request = xcb_shm_attach_fd_checked(m_connection, segment, descriptor, true); // closes it
        // No error means that the server has attached the segment. A refusal is remembered, so
        // this and later reservations go out in strips.
        m_canShare = !own(xcb_request_check(m_connection, request));
        m_segment = m_canShare ? segment : 0;
    } else if (descriptor >= 0) {
        close(descriptor);
    }
    return !m_memory.empty();
}

void WindowSurface::release() {
    // The server holds a mapping of its own, which munmap here does not end.
    if (m_segment != 0)
        xcb_shm_detach(m_connection, m_segment);
    if (!m_memory.empty())
        munmap(m_memory.data(), m_memory.size());
    m_segment = 0;
    m_memory = {};
}

} // namespace present
