// A worker thread: a message queue (MessageQueue.h) whose own OS thread takes and dispatches its messages, waiting in
// its socket server (SocketServer.h) in between, and which also runs synchronous sends from other threads.
//
// The owner of a thread object stops and joins it by destroying it (or by stop()); the thread's handlers must be
// gone or no longer receive messages by then. thread::current() gives every OS thread a thread object: the library's
// workers their own, and any other thread one made on first use that is never started, so that it can `send`.
#pragma once

#include "flowrelay/p2p/base/MessageQueue.h"

#include <list>
#include <pthread.h>
#include <string>

namespace TRBBase {

// Final: it lists itself among the queues that handlers clear only once it is whole, which a class built on it
// would not be yet.
class thread final : public messageQueue {
public:
    enum priority : int { priorityNormal = 0, priorityHigh = 1 };

    /// Without a server, the thread makes and owns one. An empty name becomes "HRP2P" and the object's address in
    /// eight hexadecimal digits; names are cut to 15 characters.
    explicit thread(platformSocketServer* server = nullptr, const char* name = nullptr);
    ~thread() override;

    /// The calling OS thread's object. Any thread.
    static thread* current();
    bool isCurrent() const { return current() == this; }
    const char* name() const { return m_name; }
    void setPriority(priority value) { m_priority = value; }

    /// 0, or the error number of the thread's creation.
    int start();
    /// Stops the loop and joins the OS thread (unless called on it).
    void stop() override;
    /// The loop of the OS thread: get and dispatch until stopped.
    void processMessages();

    /// Runs handler->onMessage on this thread and returns once it has run; directly when called on this thread.
    /// Returns at once when this thread is stopping, or when the send is cleared before it runs. Any thread; while it
    /// waits, the caller serves the sends that this thread addresses to it, but not its own sockets or queue.
    void send(messageHandler* handler, std::uint32_t id, std::unique_ptr<messageData> data = nullptr);

    /// Also releases the matching pending sends (their senders return; the handler is not run).
    void clear(messageHandler* handler = nullptr, std::uint32_t id = kAnyId) override;

protected:
    void processPendingSends() override;

private:
    struct pendingSend {
        bool* ready;
        thread* sender;
        message msg;
    };
    static void* entry(void* self);
    void serveSends(thread* onlyFrom);
    void releaseSend(pendingSend& send);

    bool m_started = false;
    std::list<pendingSend> m_sends; // guarded by m_mutex
    priority m_priority = priorityNormal;
    pthread_t m_handle{};
    char m_name[16]{};
};

} // namespace TRBBase
