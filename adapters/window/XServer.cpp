/*
 * Asks the X server about single windows over XCB, with a new connection for each call, so that
 * callers share nothing but the lock taken while connecting. windowSize makes one round trip.
 * waitUntilWithdrawn subscribes to the window's events, then alternates between checking its
 * parent and sleeping on the socket until the deadline. Smart pointers free connections and
 * replies on every return.
 */
#include "XServer.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <poll.h>

namespace zr {
namespace {

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

/// Empty when the window has gone.
std::optional<bool> isUnderRoot(xcb_connection_t* server, xcb_window_t window) {
    const ReplyPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(server, xcb_query_tree(server, window), nullptr),
                                                &std::free);
    if (!tree)
        return std::nullopt;
    return tree->parent == tree->root;
}

} // namespace

xcb_connection_t* connectToXServer() {
    static std::mutex mutex;
    // Held for the connecting alone; later requests run side by side on their own connections.
    const std::lock_guard lock(mutex);
    return xcb_connect(nullptr, nullptr);
}

std::optional<WindowSize> windowSize(unsigned long window) {
    // XCB, because Xlib ends the process over a window that has gone.
    const Connection server(connectToXServer(), &xcb_disconnect);
    const auto request = xcb_get_geometry(server.get(), static_cast<xcb_drawable_t>(window));
    // A failed connection yields a null reply just as a missing window does, so both end as an
    // empty result.
    const ReplyPtr<xcb_get_geometry_reply_t> reply(xcb_get_geometry_reply(server.get(), request, nullptr), &std::free);
    return reply ? std::optional(WindowSize{reply->width, reply->height}) : std::nullopt;
}

bool waitUntilWithdrawn(unsigned long window, std::chrono::milliseconds limit) {
    const Connection server(connectToXServer(), &xcb_disconnect);
    if (xcb_connection_has_error(server.get()))
        return false;
    const auto target = static_cast<xcb_window_t>(window);
    // Listen before looking, so that a hand-over between the two is not missed.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(server.get(), target, XCB_CW_EVENT_MASK, &mask);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const std::optional<bool> underRoot = isUnderRoot(server.get(), target);
        if (!underRoot || *underRoot)
            return underRoot.value_or(false);
        // Replies may have brought events along: look again before sleeping on the socket.
        bool queued = false;
        // The events' contents do not matter, only that something changed. Left queued in memory,
        // they would not wake poll.
        while (const ReplyPtr<xcb_generic_event_t> event{xcb_poll_for_event(server.get()), &std::free})
            queued = true;
        if (queued)
            continue;
        // Worked out anew in each pass, so a stream of events cannot stretch the limit.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{xcb_get_file_descriptor(server.get()), POLLIN, 0};
        // The check for time left comes first because poll takes a negative timeout as endless.
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            return false;
    }
}

} // namespace zr
