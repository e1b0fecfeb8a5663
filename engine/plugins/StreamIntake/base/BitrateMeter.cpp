/*
 * Groups transferred bytes into samples slightly over 30 ms apart and derives a rate from those
 * still inside the window.
 */
#include "BitrateMeter.h"

#include <algorithm>

namespace intake {

void BitrateMeter::add(std::uint32_t now, std::uint64_t bytes) {
    constexpr std::uint32_t kSampleIntervalMs = 30;
    // A sample keeps the tick of its first call: adds at 0, 10 and 30 share one, and 31 opens the
    // next.
    if (m_samples.empty() || now - m_samples.back().tick > kSampleIntervalMs)
        m_samples.push_back({now, 0});
    m_samples.back().bytes += bytes;
    // Unsigned subtraction keeps ages right when the tick counter wraps.
    while (m_samples.size() > 1 && now - m_samples.front().tick > m_windowMs)
        m_samples.pop_front();
}

std::uint32_t BitrateMeter::bitsPerSecond(std::uint32_t now) const {
    const auto oldest =
        std::ranges::find_if(m_samples, [&](const Sample& sample) { return now - sample.tick <= m_windowMs; });
    // One sample alone spans no time to divide by.
    if (m_samples.end() - oldest < 2)
        return 0;
    std::uint64_t bytes = 0;
    std::for_each(oldest, m_samples.end(), [&bytes](const Sample& sample) { bytes += sample.bytes; });
    return bitrateOf(bytes, now - oldest->tick);
}

} // namespace intake
