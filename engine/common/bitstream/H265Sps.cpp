/*
 * Extracts a few values from H.265 sequence and picture parameter sets and steps over the rest
 * code by code, because most fields have no fixed position. parseH265Sps marks its progress with
 * complete and gives up early when the size cannot be read, while parseH265Pps sums up its result
 * in valid. Reference picture sets cannot simply be skipped: one may be predicted from the set
 * before it, so they are rebuilt in turn. skipCodes also passes signed codes, which are as long as
 * unsigned ones.
 */
#include "AnnexB.h"
#include "SpsSyntax.h"

#include <algorithm>
#include <array>
#include <vector>

namespace bitstream {
namespace {

constexpr uint32_t kMaxSubLayers = 7;
constexpr uint32_t kMaxId = 15;
constexpr uint32_t kMaxLength = 65535;
constexpr uint32_t kMaxExtraBitDepth = 8;
constexpr uint32_t kMaxReferenceSets = 64;
constexpr uint32_t kMaxReferences = 16;
constexpr uint32_t kMaxPocDeltaMinus1 = 32767;

void skipCodes(BitReader& reader, uint32_t count) {
    for (; count > 0; --count)
        reader.ue();
}

/// 7.3.3.
void readProfileTierLevel(BitReader& reader, H265Sps& sps) {
    constexpr size_t kProfileBits = 88, kLevelBits = 8;
    sps.profileSpace = reader.bits(2);
    sps.highTier = reader.flag();
    sps.profile = reader.bits(5);
    sps.compatibilityFlags = reader.bits(32);
    sps.constraintFlags = uint64_t{reader.bits(16)} << 32;
    sps.constraintFlags |= reader.bits(32);
    complete(reader, sps, SpsStage::Profile);
    sps.level = reader.bits(kLevelBits);
    complete(reader, sps, SpsStage::Level);

    const uint32_t subLayers = sps.maxSubLayers - 1;
    // The flag pairs of the sub-layers are padded to 16 bits, and all flags come before the data
    // they announce, so the lengths are summed first and skipped together. With maxSubLayers 3,
    // two pairs are read, 12 bits of padding follow, and each sub-layer with both flags set adds
    // 88 + 8.
    size_t subLayerBits = subLayers > 0 ? 2 * (8 - subLayers) : 0;
    for (uint32_t i = 0; i < subLayers; ++i) {
        subLayerBits += reader.flag() ? kProfileBits : 0;
        subLayerBits += reader.flag() ? kLevelBits : 0;
    }
    reader.skip(subLayerBits);
}

/// 7.3.4.
void skipScalingLists(BitReader& reader) {
    for (uint32_t size = 0; size < 4; ++size) {
        for (int matrix = 0; matrix < (size == 3 ? 2 : 6); ++matrix) {
            const uint32_t coefficients = (size == 0 ? 16 : 64) + (size > 1 ? 1 : 0); // large lists add their DC
            skipCodes(reader, reader.flag() ? coefficients : 1);
        }
    }
}

void readCodingTools(BitReader& reader, H265Sps& sps) {
    // Sub-layer ordering: the last one listed is the highest, which is what a whole stream needs.
    for (uint32_t listed = reader.flag() ? sps.maxSubLayers : 1; listed > 0; --listed) {
        reader.ue(); // sps_max_dec_pic_buffering_minus1
        sps.maxReorderPictures = reader.ue();
        reader.ue(); // sps_max_latency_increase_plus1
    }
    // The smallest coding block comes first, then the distance of the CTB from it: codes 0 and 3
    // give 3 + 0 + 3 = 6, a CTB of 64 samples.
    sps.log2CtbSize = 3 + reader.ue(3);
    sps.log2CtbSize += reader.ue(3);
    skipCodes(reader, 4); // transform sizes and depths
    if (reader.flag() && reader.flag())
        skipScalingLists(reader);
    reader.skip(2);      // amp_enabled_flag, sample_adaptive_offset_enabled_flag
    if (reader.flag()) { // pcm_enabled_flag
        reader.skip(8);
        skipCodes(reader, 2);
        reader.skip(1);
    }
}

/// A short-term reference picture set: the picture order deltas, nearest negative first, then nearest positive first.
using ReferenceSet = std::vector<int32_t>;

ReferenceSet readExplicitSet(BitReader& reader) {
    const uint32_t negative = reader.ue(kMaxReferences);
    // Limited by what the negative side left over, so that both together have at most 16 entries.
    const uint32_t positive = reader.ue(kMaxReferences - negative);
    ReferenceSet set;
    for (const auto& [count, direction] : {std::pair{negative, -1}, std::pair{positive, 1}}) {
        int32_t delta = 0;
        for (uint32_t i = 0; i < count; ++i) {
            // Each code is the distance from the entry before, minus 1. Negative codes 0 and 1
            // give -1 and -3; the positive side starts again from 0, so its code 3 gives 4.
            delta += direction * static_cast<int32_t>(reader.ue(kMaxPocDeltaMinus1) + 1);
            reader.skip(1); // used_by_curr_pic_flag
            set.push_back(delta);
        }
    }
    return set;
}

/// Equations 7-61 and 7-62. The size of this set decides how many flags the next one has.
ReferenceSet readPredictedSet(BitReader& reader, ReferenceSet candidates) {
    const int32_t direction = reader.flag() ? -1 : 1;
    const int32_t shift = direction * static_cast<int32_t>(reader.ue(kMaxPocDeltaMinus1) + 1);
    // The set predicted from belongs to a picture that lies at the shift itself, and the flags for
    // that picture come last, hence the 0 at the end. With {-1, -3, 4} and a shift of -1, keeping
    // all gives -2, -4, 3, -1, which the sort below makes -1, -2, -4, 3.
    candidates.push_back(0);
    ReferenceSet set;
    for (const int32_t delta : candidates) {
        // The second flag is in the stream only when the first is 0, which the short circuit
        // follows. A sum of 0 would be the current picture itself; it is dropped, but only after
        // its flags were read.
        const bool kept = reader.flag() || reader.flag(); // used_by_curr_pic_flag, else use_delta_flag
        if (kept && delta + shift != 0)
            set.push_back(delta + shift);
    }
    // The next set matches its flags to these entries one by one, so another order would keep the
    // wrong ones.
    std::ranges::sort(set, {}, [](int32_t delta) { return std::pair(delta > 0, std::abs(delta)); });
    // 16 entries and the added 0 can make 17. Without this limit each prediction could lengthen
    // the set by one.
    if (set.size() > kMaxReferences)
        reader.fail();
    return set;
}

/// 7.3.7, and the long-term pictures behind it.
void skipReferencePictures(BitReader& reader, const H265Sps& sps) {
    const uint32_t sets = reader.ue(kMaxReferenceSets);
    ReferenceSet previous;
    // The first set has no prediction flag. Here, unlike in a slice header, a set is predicted
    // from the one directly before it, so one predecessor is enough to keep. A failed reader ends
    // the loop.
    for (uint32_t i = 0; i < sets && reader.ok(); ++i)
        previous = i > 0 && reader.flag() ? readPredictedSet(reader, previous) : readExplicitSet(reader);
    if (reader.flag())
        reader.skip(reader.ue(32) * (sps.log2MaxPicOrderCntLsb + 1));
}

/// E.2.2.
void skipHrdParameters(BitReader& reader, uint32_t subLayers) {
    const uint32_t kinds = reader.bits(1) + reader.bits(1); // NAL and VCL
    const bool subPictures = kinds > 0 && reader.flag();
    // Two scales of 4 bits and three lengths of 5 make 23. Sub-picture parameters add 19 bits in
    // front and another scale of 4, which makes 46.
    if (kinds > 0)
        reader.skip(subPictures ? 46 : 23); // scales and field lengths
    for (uint32_t layer = 0; layer < subLayers; ++layer) {
        // The conditions mirror the syntax: the second rate flag follows only a first one of 0,
        // the low-delay flag only a rate that is not fixed, and a low-delay layer states no number
        // of schedules but has one.
        const bool fixedRate = reader.flag() || reader.flag();
        if (fixedRate)
            reader.ue(); // elemental_duration_in_tc_minus1
        const bool lowDelay = !fixedRate && reader.flag();
        const uint32_t schedules = lowDelay ? 1 : reader.ue(31) + 1;
        for (uint32_t i = 0; i < kinds * schedules; ++i) {
            skipCodes(reader, subPictures ? 4 : 2);
            reader.skip(1);
        }
    }
}

/// E.2.1.
void readVui(BitReader& reader, H265Sps& sps) {
    readAspectRatio(reader, sps);
    complete(reader, sps, SpsStage::AspectRatio);

    skipSignalDescription(reader);
    reader.skip(3);    // neutral chroma, field_seq_flag, frame_field_info_present_flag
    if (reader.flag()) // default_display_window_flag
        skipCodes(reader, 4);
    if (reader.flag())
        sps.tickSeconds = readTick(reader);
    complete(reader, sps, SpsStage::Timing);

    if (sps.tickSeconds) {
        if (reader.flag()) // vui_poc_proportional_to_timing_flag
            reader.ue();
        if (reader.flag())
            skipHrdParameters(reader, sps.maxSubLayers);
    }
    if (reader.flag()) { // bitstream_restriction_flag
        reader.skip(3);
        skipCodes(reader, 5);
    }
}

} // namespace

H265Sps parseH265Sps(Bytes nal) {
    H265Sps sps;
    BitReader reader(nal, BitReader::Escaping::NalUnit);
    if (h265::nalType(reader.bits(8)) != h265::kSps)
        return sps;
    reader.skip(8 + 4); // the rest of the header, sps_video_parameter_set_id
    sps.maxSubLayers = reader.bits(3) + 1;
    // Three bits can say 8, one above the limit. No stage is completed yet, so the caller sees
    // SpsStage::Nothing.
    if (sps.maxSubLayers > kMaxSubLayers)
        return sps;
    sps.temporalIdNesting = reader.flag();
    readProfileTierLevel(reader, sps);

    sps.id = reader.ue(kMaxId);
    readChromaFormat(reader, sps);
    sps.codedWidth = reader.ue(kMaxLength);
    sps.codedHeight = reader.ue(kMaxLength);
    readCropping(reader, sps, 1);
    sps.bitDepthLuma = 8 + reader.ue(kMaxExtraBitDepth);
    sps.bitDepthChroma = 8 + reader.ue(kMaxExtraBitDepth);
    if (!complete(reader, sps, SpsStage::Size))
        return sps;

    sps.log2MaxPicOrderCntLsb = 4 + reader.ue(12);
    readCodingTools(reader, sps);
    skipReferencePictures(reader, sps);
    reader.skip(2); // temporal motion vectors, strong intra smoothing
    if (reader.flag())
        readVui(reader, sps);
    reader.skip(1); // sps_extension_present_flag
    complete(reader, sps, SpsStage::Complete);
    return sps;
}

namespace {

constexpr uint32_t kMaxPpsId = 63;
constexpr uint32_t kMaxRefIdxMinus1 = 14;
constexpr int32_t kMaxChromaQpOffset = 12;
constexpr int32_t kMaxInitQpMinus26 = 25;
constexpr int32_t kMinInitQpMinus26 = -26 - 6 * 8; // for the highest bit depth, 16
constexpr uint32_t kMaxTilesMinus1 = 63;
constexpr int32_t kMaxFilterOffsetDiv2 = 6;

bool inRange(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

void skipTiles(BitReader& reader) {
    const uint32_t columns = reader.ue(kMaxTilesMinus1);
    const uint32_t rows = reader.ue(kMaxTilesMinus1);
    // The last column and the last row are implied, so the counts minus 1 are also the number of
    // sizes listed: 3 by 2 tiles have 2 + 1 = 3 codes.
    if (!reader.flag()) // uniform_spacing_flag
        skipCodes(reader, columns + rows);
    reader.skip(1); // loop_filter_across_tiles_enabled_flag
}

// Returns whether the offsets are legal, which includes having none. The caller has to combine the
// result with its own verdict, because an offset out of range does not fail the reader.
bool readDeblocking(BitReader& reader) {
    if (!reader.flag()) // deblocking_filter_control_present_flag
        return true;
    reader.skip(1);    // deblocking_filter_override_enabled_flag
    if (reader.flag()) // pps_deblocking_filter_disabled_flag
        return true;
    const int32_t beta = reader.se();
    const int32_t tc = reader.se();
    return inRange(beta, -kMaxFilterOffsetDiv2, kMaxFilterOffsetDiv2) &&
           inRange(tc, -kMaxFilterOffsetDiv2, kMaxFilterOffsetDiv2);
}

} // namespace

H265Pps parseH265Pps(Bytes nal) {
    H265Pps pps;
    BitReader reader(nal, BitReader::Escaping::NalUnit);
    if (h265::nalType(reader.bits(8)) != h265::kPps)
        return pps;
    reader.skip(8); // the rest of the header
    pps.id = reader.ue(kMaxPpsId);
    pps.spsId = reader.ue(kMaxId);
    reader.skip(1); // dependent_slice_segments_enabled_flag
    pps.outputFlagPresent = reader.flag();
    pps.extraSliceHeaderBits = reader.bits(3);
    reader.skip(2); // sign hiding, CABAC init
    reader.ue(kMaxRefIdxMinus1);
    reader.ue(kMaxRefIdxMinus1);
    bool legal = inRange(reader.se(), kMinInitQpMinus26, kMaxInitQpMinus26);
    reader.skip(2);    // constrained intra prediction, transform skip
    if (reader.flag()) // cu_qp_delta_enabled_flag
        reader.ue(3);  // diff_cu_qp_delta_depth, below log2_diff_max_min_luma_coding_block_size
    // The read stands to the left of &&, so an earlier illegal value cannot short-circuit it and
    // shift the fields behind. The same holds for readDeblocking below.
    for (int offset = 0; offset < 2; ++offset)
        legal = inRange(reader.se(), -kMaxChromaQpOffset, kMaxChromaQpOffset) && legal;
    reader.skip(4); // slice chroma offsets, weighted prediction twice, transquant bypass
    // Held back because entropy_coding_sync_enabled_flag stands between this flag and the tile
    // layout.
    const bool tiles = reader.flag();
    reader.skip(1); // entropy_coding_sync_enabled_flag
    if (tiles)
        skipTiles(reader);
    reader.skip(1); // pps_loop_filter_across_slices_enabled_flag
    legal = readDeblocking(reader) && legal;
    if (reader.flag()) // pps_scaling_list_data_present_flag
        skipScalingLists(reader);
    reader.skip(1); // lists_modification_present_flag
    reader.ue(4);   // log2_parallel_merge_level_minus2, at most CtbLog2SizeY - 2
    reader.skip(2); // slice-header extension, pps_extension_present_flag
    pps.valid = legal && reader.ok();
    return pps;
}

H265Sps findH265Sps(Bytes stream) {
    const Bytes nal = seekNal(stream, [](uint8_t header) { return h265::nalType(header) == h265::kSps; });
    return parseH265Sps(nal.first(findStartCode(nal).value_or(nal.size())));
}

} // namespace bitstream
