// H.264 and H.265 byte streams as a camera sends them: start codes, NAL units and sequence parameter sets.
#include "engine/common/bitstream/AnnexB.h"
#include "engine/common/bitstream/H264Probe.h"
#include "engine/common/bitstream/ParameterSets.h"

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const bitstream::Bytes stream(data, size);
    bitstream::NalReader reader(stream);
    while (const auto nal = reader.next()) {
        (void)bitstream::parseH264Sps(nal->bytes);
        (void)bitstream::parseH265Sps(nal->bytes);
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
