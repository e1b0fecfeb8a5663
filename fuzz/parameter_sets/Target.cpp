// H.264 and H.265 byte streams as a camera sends them: start codes, NAL units, parameter sets and the picture order
// counts of their slices.
#include "engine/common/bitstream/AnnexB.h"
#include "engine/common/bitstream/H264Probe.h"
#include "engine/common/bitstream/ParameterSets.h"
#include "engine/common/bitstream/PictureOrderCount.h"

#include <array>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const bitstream::Bytes stream(data, size);
    bitstream::NalReader reader(stream);
    while (const auto nal = reader.next()) {
        (void)bitstream::parseH264Sps(nal->bytes);
        (void)bitstream::parseH265Sps(nal->bytes);
    }
    // Each unit with its start code in turn as a picture, so that the counts follow one another over the sets that came
    // before.
    for (const bool hevc : {false, true}) {
        bitstream::PictureOrderCounter counter(hevc);
        counter.takeSets(stream);
        std::optional<std::size_t> start = bitstream::findStartCode(stream);
        while (start) {
            const std::optional<std::size_t> end =
                bitstream::findStartCode(stream, *start + bitstream::kShortStartCodeSize);
            (void)counter.next(stream.subspan(*start, end.value_or(size) - *start));
            start = end;
        }
        (void)counter.next(stream);
    }
    (void)bitstream::findH264Sps(stream);
    (void)bitstream::findH265Sps(stream);

    const int length = static_cast<int>(size);
    std::array<int, 16> offsets{};
    (void)KXC_H264_FindStartCodes(data, length, offsets.data(), int(offsets.size()));
    std::uint32_t value = 0;
    std::uint32_t flags = 0;
    (void)KXC_H264_GetProfile(&value, data, length);
    (void)KXC_H264_GetLevel(&value, &flags, data, length);
    (void)KXC_H264_GetRefFrameCount(&value, data, length);
    H264SliceParams params{};
    if (KXC_H264_GetParamForSliceStructure(&params, data, length) == 0)
        (void)KXC_H264_GetSliceStructure(data, length, params.log2MaxFrameNum, params.frameMbsOnly);
    H264Size picture{};
    (void)KXC_H264_GetPictureSize(&picture, data, length);
    (void)KXC_H264_GetAspectRatio(&picture, data, length);
    (void)KXC_H264_GetSliceType(data, length);
    (void)KXC_H264_GetNalSliceType(data, length);
    (void)KXC_H264_IsDisposableBFrame(data, length);
    return 0;
}
