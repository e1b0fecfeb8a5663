#pragma once

#include "standin/camera/media/Studio.h"

namespace standin {

/// A stretch of a camera's recording that begins with a key frame, as records. Times are milliseconds since 1970.
struct Segment {
    struct Order {
        int64_t originMs = 0;    ///< the start of the unbroken recording that it is cut from
        int64_t fromMs = 0;      ///< it begins with the key frame at or before this,
        int64_t wantedMs = 0;    ///< ends before the first key frame from this on,
        int64_t limitMs = 0;     ///< and here at the latest
        int64_t maxGroups = 0;   ///< of pictures; 0 for any number
        int64_t clockZeroMs = 0; ///< what the frames' times count from, in 32 bits
        std::string scrambleKey;
    };

    /// Waits for the pictures to be rendered. @throws std::runtime_error
    static Segment cut(Studio& studio, const Scene& scene, const Order& order);

    int64_t startMs = 0;
    int64_t endMs = 0;
    std::string index;
    std::string media; ///< the configuration records, then the frames
};

/// The records that say where a segment lies and what follows it. They come first, and have their value in the header.
enum class TimelineRecord : uint8_t { Start = 6, End = 7, NextId = 9, CurrentId = 10, Session = 11, NextSection = 17 };

std::string timelineRecord(TimelineRecord type, int64_t value);

} // namespace standin
