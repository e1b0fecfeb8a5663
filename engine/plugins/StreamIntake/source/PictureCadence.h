#pragma once

#include <cstdint>
#include <optional>

namespace intake {

/// How far apart a stream's pictures come. The buffering levels are made for pictures a few tens of milliseconds
/// apart; a camera of a picture a second has its video array empty most of the time, and that is no stall as long
/// as the next picture may still come in time. Ordinary streams are left to the levels as they stand.
///
/// Not thread-safe: the source calls it under its frame-array lock. Ticks in ms.
class PictureCadence {
public:
    void arrived(std::uint32_t startMs, std::uint32_t now);
    void reset() { *this = {}; }

    /// The interval between pictures when it is longer than `levelMs`, else 0.
    std::uint32_t sparseIntervalMs(std::uint32_t levelMs) const;
    /// Whether a sparse stream's next picture is not yet later than `levelMs` beyond its interval.
    bool awaitsNext(std::uint32_t levelMs, std::uint32_t now) const;

private:
    std::optional<std::uint32_t> m_lastStartMs;
    std::optional<std::uint32_t> m_lastArrival;
    // The shorter of the last two steps, so that one hole in the stream does not make it sparse.
    std::uint32_t m_lastStepMs = 0;
    std::uint32_t m_intervalMs = 0;
};

} // namespace intake
