#pragma once

#include "PlatResult.h"

#include <condition_variable>
#include <mutex>

/// A flag that threads can wait for; it starts unsignalled. Any thread.
class CQM2Event {
public:
    static constexpr int kManualReset = 0; ///< stays signalled until Reset
    static constexpr int kAutoReset = 1;   ///< the wait that sees the signal clears it
    static constexpr int kForever = -1;

    explicit CQM2Event(int type = kManualReset) : m_autoReset(type == kAutoReset) {}

    int Set();
    int Reset();

    /// kPlatOk when signalled, kPlatFailed when the time ran out.
    int Wait(int milliseconds = kForever);

private:
    const bool m_autoReset;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_signalled = false;
};
