// The tables of a sample table box (ISO/IEC 14496-12, 8.6 and 8.7), written from one list of samples.
#pragma once

#include "CBox.h"

#include <span>

namespace mp4 {

/// Each sample is a chunk of its own. Times are in the track's timescale.
struct Sample {
    std::uint64_t position = 0;
    std::uint32_t size = 0;
    std::uint32_t duration = 0;
    std::int32_t compositionOffset = 0;
    bool sync = false;
};

using Samples = std::span<const Sample>;

void writeTimeToSample(zr::ByteWriter& out, Samples samples);
/// Version 0, whose offsets cannot be negative, so that every reader takes them: they are written `shift` later,
/// which the track's edit list takes back.
std::int32_t compositionShift(Samples samples);
/// These two write nothing when they would say nothing.
void writeCompositionOffsets(zr::ByteWriter& out, Samples samples, std::int32_t shift);
void writeSyncSamples(zr::ByteWriter& out, Samples samples);
void writeSizesAndChunks(zr::ByteWriter& out, Samples samples);

/// Times, sizes and chunks of uncompressed sound, where every sound frame counts as a sample.
void writeSoundFrameTables(zr::ByteWriter& out, Samples chunks, const AudioParams& audio);
std::uint64_t soundFrameCount(Samples chunks, const AudioParams& audio);

/// Takes the room of the 64-bit form in either case.
void writeChunkOffsets(zr::ByteWriter& out, Samples samples, bool wide);

} // namespace mp4
