/*
 * Walks the units of an Annex B frame to find its parameter sets, tell key frames and read the
 * picture size. The codec picks the H.264 or H.265 path, and a codec that is neither gets an empty
 * or neutral answer. Results that are views point into the caller's bytes and last no longer than
 * those.
 */
#include "VideoSpec.h"

#include "engine/common/bitstream/AnnexB.h"
#include "engine/common/bitstream/H264Probe.h"
#include "engine/common/bitstream/ParameterSets.h"

namespace intake {
namespace {

namespace h264 = bitstream::h264;
namespace h265 = bitstream::h265;

ByteView findH264Sets(ByteView frame) {
    bitstream::NalReader reader(frame);
    std::optional<std::size_t> begin;
    bool hasPps = false;
    while (const auto nal = reader.next()) {
        // The unit after the PPS closes the run, so SPS, PPS, slice yields the first two, while a
        // frame that ends with the PPS yields nothing.
        if (hasPps)
            return frame.subspan(*begin, nal->startCodeOffset - *begin);
        const int type = h264::nalType(nal->bytes.front());
        hasPps = begin && type == h264::kPps;
        // The PPS must follow its SPS directly: another unit in between clears the start, and a
        // second SPS moves it.
        if (!hasPps)
            begin = type == h264::kSps ? std::optional(nal->startCodeOffset) : std::nullopt;
    }
    return {};
}

ByteView findH265Sets(ByteView frame) {
    constexpr int kSetKinds = 3;
    bitstream::NalReader reader(frame);
    std::size_t begin = 0;
    int found = 0;
    while (const auto nal = reader.next()) {
        if (found == kSetKinds)
            return frame.subspan(begin, nal->startCodeOffset - begin);
        const int type = h265::nalType(nal->bytes.front());
        // Counts three units of the set types without telling the kinds apart; only the first one
        // fixes the start. Other units in between stay in the run.
        if (type >= h265::kVps && type <= h265::kPps && found++ == 0)
            begin = nal->startCodeOffset;
    }
    return {};
}

bool isH265KeyFrame(ByteView frame) {
    const ByteView slice =
        bitstream::seekNal(frame, [](std::uint8_t header) { return h265::nalType(header) < h265::kVps; });
    // The first slice decides: both IDR types and CRA count as key frames.
    return !slice.empty() && h265::nalType(slice.front()) >= h265::kIdrWRadl &&
           h265::nalType(slice.front()) <= h265::kCra;
}

} // namespace

ByteView VideoSpecFind(QM2FourCC codec, ByteView frame) {
    return codec == fourcc::kH264 ? findH264Sets(frame) : codec == fourcc::kHevc ? findH265Sets(frame) : ByteView{};
}

int VideoFrameKeyType(QM2FourCC codec, ByteView frame) {
    if (codec == fourcc::kH264)
        return KXC_H264_GetSliceType(frame.data(), static_cast<int>(frame.size()));
    return codec == fourcc::kHevc && isH265KeyFrame(frame) ? kH264SliceI : kH264SliceP;
}

std::optional<PictureSize> VideoPictureSize(QM2FourCC codec, ByteView parameterSets) {
    // Readers size their buffers by the picture, so a size that no level allows (H.265 A.4.1) counts as none.
    constexpr std::uint32_t kMaxSide = 16888;
    bitstream::Sps sps;
    if (codec == fourcc::kH264)
        sps = bitstream::findH264Sps(parameterSets);
    else if (codec == fourcc::kHevc)
        sps = bitstream::findH265Sps(parameterSets);
    // The stage is tested first, because the sizes mean something only once parsing has got that
    // far. Differing luma and chroma depths also count as no size.
    if (!sps.reached(bitstream::SpsStage::Size) || sps.bitDepthLuma != sps.bitDepthChroma || sps.width > kMaxSide ||
        sps.height > kMaxSide)
        return std::nullopt;
    return PictureSize{sps.width, sps.height};
}

ByteView parameterSetsOf(const VideoFormat& format) {
    return format.data.info.empty() ? VideoSpecFind(format.codec, format.data.attachedFrame)
                                    : ByteView(format.data.info);
}

} // namespace intake
