#include "CMClock.h"

#include <algorithm>
#include <cmath>

CMClock::CMClock(PlatTimeSource ticksMs) : m_ticksMs(std::move(ticksMs)) {}

void CMClock::Start(uint32_t positionMs, bool paused) {
    const std::lock_guard lock(m_mutex);
    moveTo(positionMs);
    m_paused = paused;
    m_running = true;
}

void CMClock::Reset() {
    const std::lock_guard lock(m_mutex);
    moveTo(0);
    m_paused = m_running = false;
}

uint32_t CMClock::GetTime() {
    const std::lock_guard lock(m_mutex);
    advance();
    return m_running ? m_positionMs : 0;
}

void CMClock::SetTime(uint32_t positionMs) {
    const std::lock_guard lock(m_mutex);
    moveTo(positionMs);
}

void CMClock::Pause() {
    const std::lock_guard lock(m_mutex);
    advance();
    m_paused = true;
}

void CMClock::Resume() {
    const std::lock_guard lock(m_mutex);
    advance();
    m_paused = false;
}

void CMClock::SetSpeed(float speed) {
    const std::lock_guard lock(m_mutex);
    advance();
    m_speed = speed == 0 || !std::isfinite(speed) ? 1 : speed;
}

void CMClock::advance() {
    const uint32_t now = m_ticksMs();
    const uint32_t elapsedMs = now - m_lastTick; // unsigned, so also right across the wrap
    m_lastTick = now;
    if (!m_running || m_paused)
        return;
    double wholeMs = 0;
    m_fractionMs = std::modf(m_fractionMs + elapsedMs * m_speed, &wholeMs);
    // Running backwards, the clock stops at the beginning.
    m_positionMs = static_cast<uint32_t>(std::max<int64_t>(0, m_positionMs + static_cast<int64_t>(wholeMs)));
}

void CMClock::moveTo(uint32_t positionMs) {
    m_positionMs = positionMs;
    m_fractionMs = 0;
    m_lastTick = m_ticksMs();
}
