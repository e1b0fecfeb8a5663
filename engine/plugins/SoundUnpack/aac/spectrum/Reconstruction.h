// From quantized values to the coefficients that the filter bank takes (ISO/IEC 14496-3, 4.6.1 to 4.6.13). Nothing here
// fails: absurd values saturate.
#pragma once

#include "engine/plugins/SoundUnpack/aac/syntax/Ancillary.h"
#include "engine/plugins/SoundUnpack/aac/syntax/ChannelStream.h"

namespace aac {

/// The source of substituted noise. A copy repeats what the original yields.
class NoiseGenerator {
public:
    int16_t next() {
        m_state = m_state * 1664525 + 1013904223;
        return static_cast<int16_t>(m_state >> 16);
    }

private:
    uint32_t m_state = 0;
};

/// What reconstruction carries from channel to channel and from frame to frame.
struct ToolState {
    NoiseGenerator noise;
    AacDrcInfo drc;
};

struct Channel {
    size_t index; ///< within the frame
    const ChannelStream& stream;
    Spectrum& spectrum;
};

void reconstructSingle(const Channel& channel, ToolState& state);
/// A mask with any band in it implies that the channels have a common window.
void reconstructPair(const Channel& left, const Channel& right, const MidSideMask& mask, ToolState& state);

} // namespace aac
