// What every reader of a video track tells about it, whichever record carries it further.
#pragma once

#include "engine/include/QM2FourCC.h"

#include <cstdint>

namespace intake {

/// The demultiplexer's video record and the parser's video format both start from these facts, so that one is taken
/// over into the other as a whole.
struct VideoTrack {
    QM2FourCC codec = 0;
    std::uint32_t durationMs = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float frameRate = 0;
    std::uint32_t bitrate = 0;      ///< Bits per second.
    std::uint32_t maxFrameSize = 0; ///< Bytes.
};

} // namespace intake
