#pragma once

#include "base/CHandle.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <pulse/pulseaudio.h>
#include <thread>

namespace audio::pulse {

using Lock = std::unique_lock<std::mutex>;

/// How long the sound server may take over an answer before it counts as absent.
inline constexpr std::chrono::seconds kAnswerLimit{5};

/// A connection to the sound server, and the thread that serves it. Every libpulse call needs lock(); the
/// library's callbacks run on that thread with the lock held.
class Connection {
public:
    /// Null without a server. All streams share one connection, which closes with its last user.
    static std::shared_ptr<Connection> shared();
    /// A connection of the caller's own.
    static std::shared_ptr<Connection> open();

    Connection();
    ~Connection();

    [[nodiscard]] Lock lock() { return Lock(m_mutex); }
    pa_context* context() const { return m_context.get(); }

    /// Takes over an operation and waits for its end. False when it failed to start, or was cancelled.
    bool finish(Lock& lock, pa_operation* operation);
    /// Takes over an operation whose outcome is of no interest.
    static void forget(pa_operation* operation);

private:
    bool connect();
    bool isReady();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    zr::CHandle<pa_mainloop, pa_mainloop_free> m_loop;
    zr::CHandle<pa_context, pa_context_unref> m_context;
    std::thread m_thread;
};

} // namespace audio::pulse
