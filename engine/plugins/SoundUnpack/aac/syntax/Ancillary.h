// The elements of a frame that carry no sound.
#pragma once

#include "engine/plugins/SoundUnpack/aac/Basics.h"

#include <bitset>

namespace aac {

/// The last dynamic_range_info (ISO/IEC 14496-3, 4.5.2.7). It holds until the next one.
struct AacDrcInfo {
    static constexpr unsigned kWholeSpectrum = 255;

    struct Band {
        unsigned top = kWholeSpectrum; ///< the band's last group of four coefficients
        bool attenuates = true;
        int control = 0;
    };

    bool isReceived = false;
    std::bitset<kMaxChannels> excludedChannels;
    int referenceLevel = 0;
    size_t bandCount = 1;
    std::array<Band, 16> bands;
};

/// A data_stream_element.
void skipDataElement(BitReader& reader);
/// A fill_element. Of its payloads only dynamic range control counts; spectral band replication is passed over.
void readFillElement(BitReader& reader, AacDrcInfo& drc);

} // namespace aac
