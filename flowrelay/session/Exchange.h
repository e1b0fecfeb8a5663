#pragma once

#include "flowrelay/include/FlowRelayTypes.h"
#include "flowrelay/io/EventLoop.h"
#include "flowrelay/proto/RelayMessage.pb.h"

#include <condition_variable>
#include <list>

namespace TRB {

class Link;

/// Where the application's blocking calls meet the event loop: holds messages and queries until a link takes them,
/// and wakes the callers when they went out or were answered. Thread-safe.
class Exchange {
public:
    /// `onQueued` is called, with no lock held, whenever sendOver() has work.
    explicit Exchange(std::function<void()> onQueued) : m_onQueued(std::move(onQueued)) {}

    /// True when the message went out within `wait`. One that did not is still held for a few seconds.
    bool send(relay::Envelope message, Milliseconds wait);
    /// kStreamOk with the answer, else kStreamTimeout or kStreamStopped. A query survives a lost link.
    StreamErrorCode ask(relay::Envelope query, Clock::time_point deadline, relay::Envelope& answer);
    /// Ends all waits, present and future.
    void abort();

    // Loop thread.
    void sendOver(Link& link);
    void acceptAnswer(relay::Envelope& answer);
    void onLinkDown();

private:
    struct Item {
        relay::Envelope message;
        Clock::time_point expiry;
        bool sent = false;
        std::optional<relay::Envelope> answer;
    };

    void dropExpiredMessages();

    const std::function<void()> m_onQueued;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::list<std::shared_ptr<Item>> m_messages; ///< Not sent yet.
    std::list<Item> m_queries;                   ///< Each belongs to a waiting caller.
    std::uint32_t m_lastQueryId = 0;
    bool m_aborted = false;
};

} // namespace TRB
