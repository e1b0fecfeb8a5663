/*
 * Derives the picture interval from start times, and judges from the last arrival whether the next
 * picture is still due.
 */
#include "PictureCadence.h"

#include <algorithm>

namespace intake {

void PictureCadence::arrived(std::uint32_t startMs, std::uint32_t now) {
    if (m_lastStartMs && startMs > *m_lastStartMs) {
        const std::uint32_t step = startMs - *m_lastStartMs;
        // Two steps are needed before there is an interval. Steps of 40, 1000 and 40 keep it at
        // 40.
        m_intervalMs = m_lastStepMs != 0 ? std::min(step, m_lastStepMs) : 0;
        m_lastStepMs = step;
    }
    m_lastStartMs = startMs;
    m_lastArrival = now;
}

std::uint32_t PictureCadence::sparseIntervalMs(std::uint32_t levelMs) const {
    return m_intervalMs > levelMs ? m_intervalMs : 0;
}

bool PictureCadence::awaitsNext(std::uint32_t levelMs, std::uint32_t now) const {
    const std::uint32_t intervalMs = sparseIntervalMs(levelMs);
    return intervalMs != 0 && m_lastArrival && now - *m_lastArrival <= intervalMs + levelMs;
}

} // namespace intake
