// The sequence parameter sets of H.264 (7.3.2.1.1) and H.265 (7.3.2.2).
// Stateless, and safe on any input.
#pragma once

#include "BitReader.h"

#include <optional>

namespace bitstream {

/// How far a parameter set could be read before it ended or held an illegal
/// value. The fields of that stage and all earlier ones are valid, so a caller
/// asks for no more than it needs: `sps.reached(SpsStage::Size)`.
enum class SpsStage {
    Nothing,
    Profile,
    Level,
    ReferenceFrames, ///< H.264 only, like the next
    FrameStructure,
    Size, ///< the size may still be 0, when the cropping leaves nothing
    AspectRatio,
    Timing,
    Complete, ///< H.264: up to the trailing bits; H.265: up to the extension flag
};

struct Ratio {
    uint32_t numerator = 0;
    uint32_t denominator = 0;
    bool operator==(const Ratio&) const = default;
};

/// What the sets of both standards say.
struct Sps {
    bool reached(SpsStage wanted) const { return stage >= wanted; }

    SpsStage stage = SpsStage::Nothing;
    uint32_t profile = 0;
    uint32_t level = 0;
    uint32_t id = 0;
    uint32_t chromaFormat = 1;
    bool separateColourPlanes = false;
    uint32_t bitDepthLuma = 8;
    uint32_t bitDepthChroma = 8;
    uint32_t codedWidth = 0;
    uint32_t codedHeight = 0;
    uint32_t width = 0; ///< after cropping
    uint32_t height = 0;
    uint32_t log2MaxPicOrderCntLsb = 0;
    std::optional<uint32_t> aspectRatioIdc;
    std::optional<Ratio> sampleAspect; ///< none for a reserved idc
    std::optional<Ratio> tickSeconds;  ///< num_units_in_tick / time_scale; an
                                       ///< H.264 frame lasts two ticks
};

struct H264Sps : Sps {
    uint32_t nalRefIdc = 0;       ///< of the NAL header; 0 marks a unit that no decoder keeps
    uint32_t constraintFlags = 0; ///< constraint_setN_flag in bit N
    uint32_t log2MaxFrameNum = 0;
    uint32_t picOrderCntType = 0;
    bool deltaPicOrderAlwaysZero = false;
    uint32_t maxRefFrames = 0;
    bool frameMbsOnly = true;
    bool mbAdaptiveFrameField = false;
    bool fixedFrameRate = false;
    std::optional<uint32_t> maxReorderFrames;
    bool validTrailingBits = false;
};

struct H265Sps : Sps {
    uint32_t maxSubLayers = 1;
    bool temporalIdNesting = false;
    uint32_t profileSpace = 0;
    bool highTier = false;
    uint32_t compatibilityFlags = 0;
    uint64_t constraintFlags = 0;    ///< the 48 bits between the compatibility flags and the level
    uint32_t log2CtbSize = 0;        ///< valid from SpsStage::AspectRatio on
    uint32_t maxReorderPictures = 0; ///< of the highest sub-layer; valid like log2CtbSize
};

/// The beginning of the picture parameter set of H.264 (7.3.2.2), as far as a slice header needs it.
struct H264Pps {
    bool valid = false; ///< read so far, with its ids in their ranges
    uint32_t id = 0;
    uint32_t spsId = 0;
    bool bottomFieldPicOrderPresent = false;
};

/// The picture parameter set of H.265 (7.3.2.3.1), read up to its extension flags.
struct H265Pps {
    bool valid = false; ///< whole, with every value in its range
    uint32_t id = 0;
    uint32_t spsId = 0;
    bool outputFlagPresent = false;
    uint32_t extraSliceHeaderBits = 0;
};

/// `nal` begins at the NAL header, with its emulation-prevention bytes in
/// place.
H264Sps parseH264Sps(Bytes nal);
H265Sps parseH265Sps(Bytes nal);
H264Pps parseH264Pps(Bytes nal);
H265Pps parseH265Pps(Bytes nal);

/// Parse the first sequence parameter set of a byte stream.
H264Sps findH264Sps(Bytes stream);
H265Sps findH265Sps(Bytes stream);

} // namespace bitstream
