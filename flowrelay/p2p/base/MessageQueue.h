// Messages, their handlers and the queue that holds them.
//
// All protocol work of the P2P library runs on worker threads (Thread.h) that take messages from their queue and hand
// each to its handler's onMessage. Any thread may post, post delayed and clear; only the owning thread takes
// messages. A message owns its data: when the message is dropped (cleared, stopped, or dispatched and not taken by the
// handler), the data is deleted. A handler that is destroyed first removes every message still addressed to it from
// every queue, so no message reaches a deleted handler; a handler must not be destroyed while another thread runs
// its onMessage.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace TRBBase {

class messageHandler;
class platformSocketServer;

/// Base of all message payloads.
class messageData {
public:
    virtual ~messageData() = default;
};

/// A payload of one value.
template <class T>
class typedMessageData : public messageData {
public:
    explicit typedMessageData(T value) : data(std::move(value)) {}
    T data;
};

struct message {
    std::uint32_t id = 0;
    std::uint32_t deadline = 0; // library clock ms; 0 unless time-sensitive
    messageHandler* handler = nullptr;
    std::unique_ptr<messageData> data;

    /// The data as the type that the poster put in, or null.
    template <class T>
    T* dataAs() const {
        return dynamic_cast<T*>(data.get());
    }
};

class messageHandler {
public:
    messageHandler() = default;
    messageHandler(const messageHandler&) = delete;
    messageHandler& operator=(const messageHandler&) = delete;
    /// Clears the messages addressed to this handler from every queue.
    virtual ~messageHandler();

    /// Runs on the thread of the queue that holds the message. May move the data out of it.
    virtual void onMessage(message& msg) = 0;
};

class messageQueue {
public:
    static constexpr std::uint32_t kAnyId = 0xFFFFFFFF;
    /// A message with this id is never handed out; its data is deleted on the queue's thread.
    static constexpr std::uint32_t kDisposeId = 0xFFFFFFFE;
    static constexpr int kForever = -1;
    /// How long after posting a time-sensitive message is late.
    static constexpr std::uint32_t kLateAfterMs = 10;

    /// Without a server, the queue makes and owns one. The queue joins the list of queues that handlers clear when
    /// they go away.
    explicit messageQueue(platformSocketServer* server = nullptr);
    virtual ~messageQueue();
    messageQueue(const messageQueue&) = delete;
    messageQueue& operator=(const messageQueue&) = delete;

    platformSocketServer* socketServer() const { return m_server; }

    /// After stop, posts and sends are ignored (their data is deleted) and get returns false.
    virtual void stop();
    bool isStopping() const;
    void restart();

    /// Takes the next due message, waiting up to `waitMs` (kForever: without limit) and serving sockets meanwhile.
    /// False when stopping or when the time ran out. The owning thread only.
    bool get(message& out, int waitMs = kForever);
    /// Like get, but the message stays first in line; the next get or peek hands out the same one.
    const message* peek(int waitMs = kForever);

    void post(messageHandler* handler, std::uint32_t id, std::unique_ptr<messageData> data = nullptr,
              bool timeSensitive = false);
    void postDelayed(int delayMs, messageHandler* handler, std::uint32_t id,
                     std::unique_ptr<messageData> data = nullptr);
    /// Has the data deleted on this queue's thread.
    void dispose(std::unique_ptr<messageData> data) { post(nullptr, kDisposeId, std::move(data)); }
    /// Drops the messages of `handler` (null: of anyone) with `id` (kAnyId: any id).
    virtual void clear(messageHandler* handler = nullptr, std::uint32_t id = kAnyId);
    /// Runs the message's handler.
    void dispatch(message& msg);
    /// 0 when a message is waiting, -1 when none is due ever, else the ms to the next delayed one.
    int nextDelay();

protected:
    /// For a derived queue: a handler going away on another thread calls the virtual clear of every listed queue, so
    /// a derived constructor joins the list itself, last, once the whole object is built (publish).
    struct unpublished {};
    messageQueue(platformSocketServer* server, unpublished);
    void publish();

    /// Serves the synchronous sends addressed to this queue (a worker thread has them).
    virtual void processPendingSends() {}
    static bool matches(const message& msg, messageHandler* handler, std::uint32_t id);
    void wake();
    void clearEverything();
    /// Leaves the list of queues that handlers clear when they go away; a derived destructor calls it first.
    void unregister();

    mutable std::mutex m_mutex; // guards everything below, and the pending sends of a thread
    bool m_stopping = false;

private:
    struct delayed {
        std::uint32_t trigger;
        std::uint64_t order; // keeps equal triggers first in, first out
        message msg;
    };
    struct later {
        bool operator()(const delayed& a, const delayed& b) const;
    };

    platformSocketServer* m_server;
    std::unique_ptr<platformSocketServer> m_ownServer;
    bool m_peekKept = false;
    message m_kept;
    std::deque<message> m_immediate;
    std::vector<delayed> m_delayed; // a min-heap on the trigger time
    std::uint64_t m_posted = 0;
};

} // namespace TRBBase
