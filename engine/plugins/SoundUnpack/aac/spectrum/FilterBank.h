#pragma once

#include "engine/plugins/SoundUnpack/aac/syntax/ChannelStream.h"

namespace aac {

/// Turns one channel's spectra into sound, frame after frame (ISO/IEC 14496-3, 4.6.11).
class FilterBank {
public:
    void synthesize(const Spectrum& spectrum, WindowSequence sequence, WindowShape shape, Samples& pcm);

private:
    std::array<int32_t, kFrameLength> m_overlap{};
    WindowShape m_previousShape = WindowShape::Sine;
};

} // namespace aac
