// The boxes that tell a decoder how to begin.
#pragma once

#include "CBox.h"

namespace mp4 {

/// ISO/IEC 14496-15, 5.3.3. Units are given with their header and without a start code.
struct CAVCConfigurationBox {
    /// Keeps a copy when there are fewer than `limit` sets of its kind, and says whether it did.
    bool store(zr::ByteView unit, std::size_t limit);
    bool isComplete() const { return !sequenceSets.empty() && !pictureSets.empty(); }
    void write(zr::ByteWriter& out, FourCC type) const;

    std::vector<zr::Bytes> sequenceSets;
    std::vector<zr::Bytes> pictureSets;
};

/// ISO/IEC 14496-15, 8.3.3.
class CHEVCConfigurationBox {
public:
    /// Keeps a copy of the first set of each type, and says whether this was one.
    bool store(zr::ByteView unit);
    /// Empty until one was stored.
    zr::ByteView sequenceSet() const;
    void write(zr::ByteWriter& out) const;

private:
    zr::ByteView find(int type) const;

    std::vector<zr::Bytes> m_sets;
};

/// ISO/IEC 14496-14, 5.6.
struct CESDBox {
    enum class Stream { Mpeg4Visual = 1, Aac = 2, Mp3 = 3 }; ///< The values are the streams' ids.

    void write(zr::ByteWriter& out, std::uint32_t bitrate) const;

    Stream stream;
    bool pspMode = false;
    zr::Bytes decoderSpecificInfo;
};

} // namespace mp4
