#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>

namespace intake {

/// The rate of a transfer over a sliding window of ticks. Not thread-safe.
class BitrateMeter {
public:
    explicit BitrateMeter(std::uint32_t windowMs) : m_windowMs(windowMs) {}

    void add(std::uint32_t now, std::uint64_t bytes);
    /// 0 while the window holds too little to tell.
    std::uint32_t bitsPerSecond(std::uint32_t now) const;
    void clear() { m_samples.clear(); }

private:
    struct Sample {
        std::uint32_t tick;
        std::uint64_t bytes;
    };

    std::uint32_t m_windowMs;
    std::deque<Sample> m_samples;
};

/// 0 when no time has passed; a rate beyond the range is its highest value.
constexpr std::uint32_t bitrateOf(std::uint64_t bytes, std::uint32_t elapsedMs) {
    return elapsedMs == 0 ? 0
                          : static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes * 8000 / elapsedMs, UINT32_MAX));
}

} // namespace intake
