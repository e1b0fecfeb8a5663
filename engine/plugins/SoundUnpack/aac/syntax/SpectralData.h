#pragma once

#include "ChannelStream.h"

namespace aac {

/// Reads the quantized values of a stream whose bands and codebooks are known. Bands without values become zero.
FrameCode readSpectralData(BitReader& reader, ChannelStream& stream);

} // namespace aac
