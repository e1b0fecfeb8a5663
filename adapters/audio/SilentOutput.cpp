/*
 * Simulates a playing device with time stamps alone: writing pushes the drain time back by the
 * sound's duration, and the feeder gets room once no more than a buffer's worth remains. Pausing
 * freezes the playhead, and resuming shifts the drain time by the length of the pause. One mutex
 * guards this state, and resuming or flushing makes a waiting feeder look again.
 */
#include "SilentOutput.h"

#include <algorithm>
#include <utility>

namespace audio {

bool SilentOutput::waitForRoom(milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    std::unique_lock lock(m_mutex);
    while (!std::exchange(m_woken, false)) {
        // With 200 ms queued and a buffer of 80 ms, room comes in 120 ms.
        const auto roomAt = m_pausedAt ? Clock::time_point::max() : m_drainedAt - m_buffer;
        const auto now = Clock::now();
        if (now >= roomAt || now >= deadline)
            return now >= roomAt;
        m_changed.wait_until(lock, std::min(roomAt, deadline));
    }
    return false;
}

void SilentOutput::wake() {
    const std::lock_guard lock(m_mutex);
    m_woken = true;
    m_changed.notify_all();
}

void SilentOutput::write(std::span<const uint8_t> pcm) {
    const std::lock_guard lock(m_mutex);
    // After an underrun the drain time lies in the past, so new sound counts from the playhead
    // instead.
    m_drainedAt = std::max(m_drainedAt, playhead()) + m_format.durationOf(pcm.size());
}

microseconds SilentOutput::latency() {
    const std::lock_guard lock(m_mutex);
    return std::max(microseconds(0), std::chrono::duration_cast<microseconds>(m_drainedAt - playhead()));
}

void SilentOutput::pause() {
    const std::lock_guard lock(m_mutex);
    m_pausedAt = playhead();
}

void SilentOutput::resume() {
    const std::lock_guard lock(m_mutex);
    if (m_pausedAt)
        m_drainedAt += Clock::now() - *m_pausedAt;
    m_pausedAt.reset();
    m_changed.notify_all();
}

void SilentOutput::flush() {
    const std::lock_guard lock(m_mutex);
    m_drainedAt = playhead();
    m_changed.notify_all();
}

std::unique_ptr<Output> Output::openSilent(const Format& format, milliseconds buffer) {
    return format.isValid() ? std::make_unique<SilentOutput>(format, buffer) : nullptr;
}

} // namespace audio
