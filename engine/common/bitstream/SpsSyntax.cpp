/*
 * Reads the syntax that the sequence parameter sets of H.264 and H.265 share, moving one bit
 * reader forward and storing the values in the Sps. Each function starts where the last one
 * stopped, so calls have to follow the order of the stream. Cropping also needs the chroma format
 * and the coded size to be set already. A failed read is not reported by the functions that meet
 * it; complete() asks the reader.
 */
#include "SpsSyntax.h"

#include <array>

namespace bitstream {
namespace {

enum ChromaFormat { k420 = 1, k422 = 2, k444 = 3 };

/// Table E-1.
constexpr std::array<Ratio, 17> kSampleAspects{{{0, 1},
                                                {1, 1},
                                                {12, 11},
                                                {10, 11},
                                                {16, 11},
                                                {40, 33},
                                                {24, 11},
                                                {20, 11},
                                                {32, 11},
                                                {80, 33},
                                                {18, 11},
                                                {15, 11},
                                                {64, 33},
                                                {160, 99},
                                                {4, 3},
                                                {3, 2},
                                                {2, 1}}};
constexpr uint32_t kExtendedSampleAspect = 255;

// The first offset is read in its own statement, since the operands of a sum have no fixed order.
// In 64 bits neither sum nor product can wrap. Offsets 0 and 4 in units of 2 crop 1088 to 1080;
// cropping everything or more gives 0.
uint32_t readCroppedLength(BitReader& reader, uint32_t length, uint32_t unit) {
    const uint64_t before = reader.ue();
    const uint64_t cropped = (before + reader.ue()) * unit;
    return cropped < length ? length - static_cast<uint32_t>(cropped) : 0;
}

} // namespace

// After a failure the earlier stage stays, so the Sps still tells how far it was read.
bool complete(const BitReader& reader, Sps& sps, SpsStage stage) {
    if (reader.ok())
        sps.stage = stage;
    return reader.ok();
}

void readChromaFormat(BitReader& reader, Sps& sps) {
    sps.chromaFormat = reader.ue(k444);
    // The flag is in the stream for 4:4:4 only; for other formats no bit may be consumed.
    sps.separateColourPlanes = sps.chromaFormat == k444 && reader.flag();
}

void readCropping(BitReader& reader, Sps& sps, uint32_t rowsPerUnit) {
    sps.width = sps.codedWidth;
    sps.height = sps.codedHeight;
    if (!reader.flag())
        return;
    // Offsets count chroma samples: 4:2:0 halves both directions, 4:2:2 only the width. With 4:2:0
    // and two rows per unit, one vertical step is 4 rows.
    const uint32_t unitX = sps.chromaFormat == k420 || sps.chromaFormat == k422 ? 2 : 1;
    const uint32_t unitY = (sps.chromaFormat == k420 ? 2 : 1) * rowsPerUnit;
    sps.width = readCroppedLength(reader, sps.codedWidth, unitX);
    sps.height = readCroppedLength(reader, sps.codedHeight, unitY);
}

void readAspectRatio(BitReader& reader, Sps& sps) {
    if (!reader.flag())
        return;
    const uint32_t idc = reader.bits(8);
    sps.aspectRatioIdc = idc;
    // Braces evaluate from left to right, so the width is read first. An idc between the table and
    // 255 leaves the ratio as it was.
    if (idc == kExtendedSampleAspect)
        sps.sampleAspect = Ratio{reader.bits(16), reader.bits(16)};
    else if (idc < kSampleAspects.size())
        sps.sampleAspect = kSampleAspects[idc];
}

void skipSignalDescription(BitReader& reader) {
    constexpr uint32_t kMaxChromaLocation = 5;
    if (reader.flag()) // overscan_info_present_flag
        reader.skip(1);
    if (reader.flag()) { // video_signal_type_present_flag
        reader.skip(4);
        if (reader.flag()) // colour_description_present_flag
            reader.skip(24);
    }
    if (reader.flag()) { // chroma_loc_info_present_flag
        reader.ue(kMaxChromaLocation);
        reader.ue(kMaxChromaLocation);
    }
}

Ratio readTick(BitReader& reader) {
    return {reader.bits(32), reader.bits(32)};
}

} // namespace bitstream
