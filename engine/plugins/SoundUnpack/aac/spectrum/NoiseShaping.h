#pragma once

#include "engine/plugins/SoundUnpack/aac/syntax/ChannelStream.h"

namespace aac {

/// Temporal noise shaping (ISO/IEC 14496-3, 4.6.9): runs the stream's all-pole filters along the spectrum.
void shapeNoise(const ChannelStream& stream, Spectrum& spectrum);

} // namespace aac
