#pragma once

#include "engine/include/QM2ConfigValues.h"

namespace intake {

// Times that a stream states may be anything, so arithmetic on them must not overflow.
constexpr std::int64_t wrappingSum(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
constexpr std::int64_t wrappingDifference(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}

/// A piece of a recording to fetch, or what a fetched piece says about itself and its successor.
struct TimelineItem {
    static constexpr std::int32_t kNoIndex = -1;

    std::int64_t StartTime = 0;
    std::int64_t EndTime = 0;
    std::int64_t NextSectionID = 0;
    std::int64_t NextRawID = 0;
    std::int32_t NextIndexID = kNoIndex;

    QM2TimeRange range() const { return {StartTime, EndTime}; }
    bool operator==(const TimelineItem&) const = default;
};

} // namespace intake
