// Facts about an H.264 or H.265 frame in Annex B form. Any other codec has none.
#pragma once

#include "engine/plugins/StreamIntake/base/MediaFormat.h"

namespace intake {

struct PictureSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const PictureSize&) const = default;
};

/// The run of parameter sets in front of another unit of `frame`, start codes included; empty when there is none.
ByteView VideoSpecFind(QM2FourCC codec, ByteView frame);

/// An H264SliceType, or kH264BadData. H.265 tells only key frames (I) from the rest (P).
int VideoFrameKeyType(QM2FourCC codec, ByteView frame);

/// The size after cropping.
std::optional<PictureSize> VideoPictureSize(QM2FourCC codec, ByteView parameterSets);

/// The stated parameter sets, or else those inside the attached frame.
ByteView parameterSetsOf(const VideoFormat& format);

} // namespace intake
