// The inverse modified discrete cosine transform (ISO/IEC 14496-3, 4.6.11.3.1). It yields twice as many samples as it
// takes coefficients, in the same scale. No sample exceeds 2^28, a thousand times the loudest sound, so that windowed
// blocks can be added up freely.
#pragma once

#include "engine/plugins/SoundUnpack/aac/Basics.h"

namespace aac {

void imdctLong(std::span<const int32_t, kFrameLength> coefficients, std::span<int32_t, 2 * kFrameLength> samples);
void imdctShort(std::span<const int32_t, kShortLength> coefficients, std::span<int32_t, 2 * kShortLength> samples);

} // namespace aac
