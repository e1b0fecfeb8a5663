#pragma once

#include "Connection.h"
#include "adapters/audio/Format.h"

#include <utility>

namespace audio::pulse {

/// What playback and recording share: a stream on the shared connection, and a way to wait for it.
/// Apart from construction and destruction, everything needs lock().
class Stream {
public:
    Stream(std::shared_ptr<Connection> connection, const char* name, const Format& format);
    Stream(const Stream&) = delete;
    ~Stream();

    [[nodiscard]] Lock lock() { return m_connection->lock(); }
    Connection& connection() { return *m_connection; }
    /// Null when the stream could not be made.
    pa_stream* get() const { return m_stream; }

    /// After a connect call: waits for the server's answer.
    bool awaitReady(Lock& lock);
    bool isReady() const { return m_stream && pa_stream_get_state(m_stream) == PA_STREAM_READY; }

    /// Waits until `condition` holds, the stream is lost, the time is over or wake() is called. True for the first.
    template <typename Condition>
    bool wait(Lock& lock, milliseconds limit, Condition condition) {
        bool holds = false;
        m_changed.wait_for(lock, limit,
                           [&] { return std::exchange(m_woken, false) || !isReady() || (holds = condition()); });
        return holds;
    }

    void wake();
    /// Makes a waiting thread test its condition again.
    void notify() { m_changed.notify_all(); }

private:
    std::shared_ptr<Connection> m_connection;
    pa_stream* m_stream = nullptr;
    std::condition_variable m_changed;
    bool m_woken = false;
};

} // namespace audio::pulse
