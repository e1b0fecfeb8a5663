/*
 * Reads CLOCK_MONOTONIC, so a change of the wall clock moves no time-out, and cuts the count to
 * 32-bit milliseconds.
 */
#include "flowrelay/p2p/base/Clock.h"

#include <ctime>

namespace TRBBase {

std::uint64_t clockNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(now.tv_nsec);
}

std::uint32_t timeMs() {
    return static_cast<std::uint32_t>(clockNanoseconds() / 1'000'000u);
}

} // namespace TRBBase
