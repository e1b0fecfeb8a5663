// What every reader of a track tells about it, whichever record carries it further.
#pragma once

#include "engine/include/QM2FourCC.h"

#include <cstdint>

namespace intake {

/// The demultiplexer's track records and the parser's formats both start from these facts, so that one is taken over
/// into the other as a whole.
struct VideoTrackFacts {
    QM2FourCC codec = 0;
    std::uint32_t durationMs = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float frameRate = 0;
    std::uint32_t bitrate = 0;      ///< Bits per second.
    std::uint32_t maxFrameSize = 0; ///< Bytes.
};

struct AudioTrackFacts {
    QM2FourCC codec = 0;
    std::uint32_t durationMs = 0;
    std::uint32_t channels = 0;
    std::uint32_t bitsPerSample = 0;
    std::uint32_t samplingRate = 0; ///< Hz.
    std::uint32_t bitrate = 0;      ///< Bits per second.
    std::uint32_t maxFrameSize = 0; ///< Bytes.
};

} // namespace intake
