/*
 * Runs a libpulse main loop on a thread of its own and lets other threads use it under one mutex.
 * Callers get their turn while the loop polls, and state callbacks signal a condition variable on
 * which connect() and finish() wait. shared() hands out one connection cached through a weak
 * pointer, and opens another when that one has gone or is no longer ready.
 */
#include "Connection.h"

#include <poll.h>

namespace audio::pulse {
namespace {

/// The loop holds the lock at all times but this.
int pollUnlocked(pollfd* descriptors, unsigned long count, int timeoutMs, void* mutex) {
    static_cast<std::mutex*>(mutex)->unlock();
    const int ready = poll(descriptors, count, timeoutMs);
    // Taking the mutex may change errno, which the loop reads after a failed poll.
    const int error = errno;
    static_cast<std::mutex*>(mutex)->lock();
    errno = error;
    return ready;
}

template <typename Object>
void notify(Object*, void* condition) {
    static_cast<std::condition_variable*>(condition)->notify_all();
}

} // namespace

std::shared_ptr<Connection> Connection::shared() {
    static std::mutex mutex;
    static std::weak_ptr<Connection> current;

    const std::lock_guard guard(mutex);
    auto connection = current.lock();
    // A lost connection is replaced here, while its remaining users keep the old one alive.
    if (!connection || !connection->isReady())
        current = connection = open();
    return connection;
}

std::shared_ptr<Connection> Connection::open() {
    auto connection = std::make_shared<Connection>();
    return connection->connect() ? connection : nullptr;
}

Connection::Connection()
    : m_loop(pa_mainloop_new()),
      m_context(m_loop ? pa_context_new(pa_mainloop_get_api(m_loop.get()), "Zdesk") : nullptr) {}

Connection::~Connection() {
    if (!m_thread.joinable())
        return;
    {
        // The lock must be released before the join, because the loop needs it once more to return
        // from its poll.
        const Lock held = lock();
        pa_context_disconnect(context());
        pa_mainloop_quit(m_loop.get(), 0);
    }
    m_thread.join();
}

bool Connection::connect() {
    if (!m_context)
        return false;
    pa_mainloop_set_poll_func(m_loop.get(), pollUnlocked, &m_mutex);
    pa_context_set_state_callback(context(), notify<pa_context>, &m_changed);
    if (pa_context_connect(context(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    m_thread = std::thread([this] {
        pthread_setname_np(pthread_self(), "sound server");
        const Lock held = lock();
        pa_mainloop_run(m_loop.get(), nullptr);
    });

    Lock held = lock();
    const auto state = [this] { return pa_context_get_state(context()); };
    m_changed.wait_for(held, kAnswerLimit, [&] { return state() == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state()); });
    return state() == PA_CONTEXT_READY;
}

bool Connection::isReady() {
    const Lock held = lock();
    return pa_context_get_state(context()) == PA_CONTEXT_READY;
}

bool Connection::finish(Lock& lock, pa_operation* operation) {
    const zr::CHandle<pa_operation, pa_operation_unref> owned(operation);
    if (!owned)
        return false;
    pa_operation_set_state_callback(operation, notify<pa_operation>, &m_changed);
    // Waiting frees the lock, so that the loop can bring the answer. After a timeout, cancelling
    // keeps the operation's callback from running later, when the data it writes to may be gone.
    if (!m_changed.wait_for(lock, kAnswerLimit,
                            [&] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; }))
        pa_operation_cancel(operation);
    return pa_operation_get_state(operation) == PA_OPERATION_DONE;
}

void Connection::forget(pa_operation* operation) {
    if (operation)
        pa_operation_unref(operation);
}

} // namespace audio::pulse
