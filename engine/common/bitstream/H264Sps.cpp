/*
 * Turns the bits of an H.264 sequence or picture parameter set into plain fields. One BitReader
 * runs through the unit front to back, and the helpers share it by reference, so each must consume
 * exactly the bits of its syntax: one too many or too few shifts the fields behind it.
 * parseH264Sps calls complete after each group of fields, so a set damaged further on still serves
 * callers that need only the earlier ones. findH264Sps cuts the first such unit out of a byte
 * stream for the same parser.
 */
#include "AnnexB.h"
#include "SpsSyntax.h"

#include <algorithm>
#include <array>

namespace bitstream {
namespace {

constexpr uint32_t kMacroblockSize = 16;
constexpr uint32_t kMaxMacroblocksAcross = 4095;
constexpr uint32_t kMaxId = 31;
constexpr uint32_t kMaxExtraBitDepth = 6;
constexpr uint32_t kMaxLog2Minus4 = 12;
constexpr uint32_t kMaxRefFrames = 16;

// These profiles carry the fields of readFormat. For the others the defaults of Sps stand: chroma
// format 1 and 8 bits. If a carrying profile were left out, its chroma format would be read as
// log2MaxFrameNum.
bool hasFormatFields(uint32_t profile) {
    constexpr std::array kProfiles{44u, 83u, 86u, 100u, 110u, 118u, 122u, 128u, 134u, 135u, 138u, 139u, 144u, 244u};
    return std::ranges::find(kProfiles, profile) != kProfiles.end();
}

/// 7.3.2.1.1.1. A scale of 0 ends the list early.
void skipScalingList(BitReader& reader, int size) {
    // The sum wraps modulo 256, as the standard defines it. From the start value 8, a first delta
    // of -8 gives 0, and the list then consists of that one code.
    uint8_t scale = 8;
    for (int i = 0; i < size && scale != 0; ++i)
        scale += static_cast<uint8_t>(reader.se());
}

void readFormat(BitReader& reader, H264Sps& sps) {
    readChromaFormat(reader, sps);
    sps.bitDepthLuma = 8 + reader.ue(kMaxExtraBitDepth);
    sps.bitDepthChroma = 8 + reader.ue(kMaxExtraBitDepth);
    reader.skip(1);     // qpprime_y_zero_transform_bypass_flag
    if (!reader.flag()) // seq_scaling_matrix_present_flag
        return;
    constexpr int kSmallLists = 6;
    const int lists = kSmallLists + (sps.chromaFormat == 3 ? 6 : 2);
    for (int i = 0; i < lists; ++i) {
        if (reader.flag())
            skipScalingList(reader, i < kSmallLists ? 16 : 64);
    }
}

void readPictureOrder(BitReader& reader, H264Sps& sps) {
    // Type 2 has no fields of its own. The offsets of type 1 are passed over, not kept, which is
    // why PictureOrderCounter gives no count for that type.
    sps.picOrderCntType = reader.ue();
    if (sps.picOrderCntType == 0) {
        sps.log2MaxPicOrderCntLsb = 4 + reader.ue(kMaxLog2Minus4);
    } else if (sps.picOrderCntType == 1) {
        sps.deltaPicOrderAlwaysZero = reader.flag();
        reader.se(); // offset_for_non_ref_pic
        reader.se(); // offset_for_top_to_bottom_field
        for (uint32_t cycle = reader.ue(255); cycle > 0; --cycle)
            reader.se();
    }
}

void readFrameStructure(BitReader& reader, H264Sps& sps) {
    reader.skip(1); // gaps_in_frame_num_value_allowed_flag
    sps.codedWidth = (reader.ue(kMaxMacroblocksAcross) + 1) * kMacroblockSize;
    const uint32_t mapUnits = reader.ue(kMaxMacroblocksAcross) + 1;
    sps.frameMbsOnly = reader.flag();
    // Without frameMbsOnly a map unit covers two macroblock rows. 1088 lines are 68 units with the
    // flag (68 * 16) and 34 without it (34 * 16 * 2).
    sps.codedHeight = mapUnits * kMacroblockSize * (sps.frameMbsOnly ? 1 : 2);
}

/// E.1.2, behind its presence flag, which is returned.
bool skipHrdParameters(BitReader& reader) {
    if (!reader.flag())
        return false;
    const uint32_t schedules = reader.ue(31) + 1;
    reader.skip(8); // the two scales
    for (uint32_t i = 0; i < schedules; ++i) {
        reader.ue();
        reader.ue();
        reader.skip(1);
    }
    reader.skip(20); // four field lengths
    return true;
}

void readBitstreamRestriction(BitReader& reader, H264Sps& sps) {
    reader.skip(1); // motion_vectors_over_pic_boundaries_flag
    for (int limit = 0; limit < 4; ++limit)
        reader.ue(16);
    sps.maxReorderFrames = reader.ue();
    if (reader.ue() < *sps.maxReorderFrames) // max_dec_frame_buffering
        reader.fail();
}

/// E.1.1.
void readVui(BitReader& reader, H264Sps& sps) {
    readAspectRatio(reader, sps);
    complete(reader, sps, SpsStage::AspectRatio);

    skipSignalDescription(reader);
    if (reader.flag()) {
        sps.tickSeconds = readTick(reader);
        sps.fixedFrameRate = reader.flag();
    }
    complete(reader, sps, SpsStage::Timing);

    // Both results are stored before they are combined: a direct || would skip the second call,
    // and leave its bits unread, whenever the first set is present. low_delay_hrd_flag exists only
    // when at least one of them does.
    const bool nalHrd = skipHrdParameters(reader);
    const bool vclHrd = skipHrdParameters(reader);
    reader.skip(nalHrd || vclHrd ? 2 : 1); // low_delay_hrd_flag, pic_struct_present_flag
    if (reader.flag())
        readBitstreamRestriction(reader, sps);
}

} // namespace

H264Sps parseH264Sps(Bytes nal) {
    H264Sps sps;
    BitReader reader(nal, BitReader::Escaping::NalUnit);
    const uint32_t header = reader.bits(8);
    if (h264::nalType(header) != h264::kSps)
        return sps;
    sps.nalRefIdc = (header >> 5) & 3;

    // A failed reader stays failed, so no stage behind a bad one is ever completed.
    sps.profile = reader.bits(8);
    complete(reader, sps, SpsStage::Profile);

    // The first bit read is constraint_set0_flag and lands in bit 0, so the order is reversed: a
    // byte of 0x40 is stored as 2.
    for (int flag = 0; flag < 8; ++flag)
        sps.constraintFlags |= reader.bits(1) << flag;
    sps.level = reader.bits(8);
    complete(reader, sps, SpsStage::Level);

    sps.id = reader.ue(kMaxId);
    if (hasFormatFields(sps.profile))
        readFormat(reader, sps);
    sps.log2MaxFrameNum = 4 + reader.ue(kMaxLog2Minus4);
    readPictureOrder(reader, sps);
    sps.maxRefFrames = reader.ue(kMaxRefFrames);
    complete(reader, sps, SpsStage::ReferenceFrames);

    readFrameStructure(reader, sps);
    complete(reader, sps, SpsStage::FrameStructure);

    sps.mbAdaptiveFrameField = !sps.frameMbsOnly && reader.flag();
    reader.skip(1); // direct_8x8_inference_flag
    readCropping(reader, sps, sps.frameMbsOnly ? 1 : 2);
    complete(reader, sps, SpsStage::Size);

    if (reader.flag())
        readVui(reader, sps);
    // A stop bit of 1, then zeros up to the byte boundary. The position is taken after the stop
    // bit: at 85 three zeros remain, and at 88 the outer % 8 turns 8 into 0.
    if (complete(reader, sps, SpsStage::Complete))
        sps.validTrailingBits = reader.flag() && reader.bits((8 - reader.position() % 8) % 8) == 0;
    return sps;
}

H264Pps parseH264Pps(Bytes nal) {
    constexpr uint32_t kMaxPpsId = 255;
    H264Pps pps;
    BitReader reader(nal, BitReader::Escaping::NalUnit);
    if (h264::nalType(reader.bits(8)) != h264::kPps)
        return pps;
    pps.id = reader.ue(kMaxPpsId);
    pps.spsId = reader.ue(kMaxId);
    reader.skip(1); // entropy_coding_mode_flag
    pps.bottomFieldPicOrderPresent = reader.flag();
    pps.valid = reader.ok();
    return pps;
}

H264Sps findH264Sps(Bytes stream) {
    const Bytes nal = seekNal(stream, [](uint8_t header) { return h264::nalType(header) == h264::kSps; });
    return parseH264Sps(nal.first(findStartCode(nal).value_or(nal.size())));
}

} // namespace bitstream
