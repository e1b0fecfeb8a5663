// The library clock: a monotonic count of milliseconds that every time-out, retry and log line of the P2P library
// reads. It wraps after about 49.7 days, so time differences are always taken in 32 bits. Any thread.
#pragma once

#include <cstdint>

namespace TRBBase {

/// Nanoseconds of the monotonic clock.
std::uint64_t clockNanoseconds();
/// The library clock in milliseconds, cut to 32 bits.
std::uint32_t timeMs();

/// later - earlier across a wrap of the clock; negative when `later` is in fact the earlier one.
inline std::int32_t timeDiff(std::uint32_t later, std::uint32_t earlier) {
    return static_cast<std::int32_t>(later - earlier);
}
/// Whether `moment` has come at `now`.
inline bool timeReached(std::uint32_t now, std::uint32_t moment) {
    return timeDiff(now, moment) >= 0;
}

} // namespace TRBBase
