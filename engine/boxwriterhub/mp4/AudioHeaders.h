// The two ways in which a stream tells the format of its sound (ISO/IEC 14496-3).
#pragma once

#include "base/Bytes.h"

#include <optional>

namespace mp4 {

struct AudioFormat {
    std::uint32_t objectType = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t channels = 0; ///< 0 when a program configuration decides.
};

/// 1.A.2.2
struct AdtsHeader {
    /// Nothing unless the frame begins with a whole header.
    static std::optional<AdtsHeader> parse(zr::ByteView frame);

    /// Its sample rate is 0 for a reserved index.
    AudioFormat format() const;

    std::uint32_t objectType = 0;
    std::uint32_t rateIndex = 0;
    std::uint32_t channelConfiguration = 0;
    std::size_t size = 0; ///< With the CRC.
};

/// 1.6.2.1. Nothing when it ends early or holds a value that the standard does not allow.
std::optional<AudioFormat> parseAudioSpecificConfig(zr::ByteView config);

} // namespace mp4
