#pragma once

#include "engine/plugins/SoundUnpack/aac/Basics.h"

#include <optional>

namespace aac {

/// ISO/IEC 14496-3, 1.A.2.2.
struct AdtsHeader {
    uint32_t objectType = 0;
    uint32_t rateIndex = 0;
    uint32_t channelConfiguration = 0;
    size_t headerBytes = 0; ///< with the CRC, if there is one
    size_t frameBytes = 0;  ///< with the header
};

struct AdtsSearch {
    size_t skipped = 0; ///< the bytes before the header; without one, those that cannot begin any
    std::optional<AdtsHeader> header;
};

/// Looks through at most 768 bytes for a header, if `rateIndex` is given only for one with that index.
AdtsSearch AacFindAdtsHeader(Bytes bytes, std::optional<uint32_t> rateIndex);

} // namespace aac
