#include "CQM2Event.h"

int CQM2Event::Set() {
    // Notified under the lock: the thread that wakes up may destroy the event at once.
    const std::lock_guard lock(m_mutex);
    m_signalled = true;
    m_changed.notify_all();
    return kPlatOk;
}

int CQM2Event::Reset() {
    const std::lock_guard lock(m_mutex);
    m_signalled = false;
    return kPlatOk;
}

int CQM2Event::Wait(int milliseconds) {
    std::unique_lock lock(m_mutex);
    const auto signalled = [this] { return m_signalled; };
    if (milliseconds < 0)
        m_changed.wait(lock, signalled);
    else if (!m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), signalled))
        return kPlatFailed;
    if (m_autoReset)
        m_signalled = false;
    return kPlatOk;
}
