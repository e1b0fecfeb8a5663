/*
 * Turns a track's sample list into the boxes of its sample table. Usually each list entry is one
 * sample in a chunk of its own. For PCM-like sound each entry is a chunk of many sound frames, and
 * every frame counts as a sample lasting one tick. Either way writeChunkOffsets writes one
 * position per list entry, so it must get the same list as the other tables.
 */
#include "SampleTables.h"

#include <algorithm>

namespace mp4 {
namespace {

constexpr std::uint32_t kDescriptionIndex = 1;

struct Run {
    std::uint32_t count;
    std::uint32_t value;
};

// Merges neighbours of equal value: 40, 40, 41 become two of 40 and one of 41. An empty list has
// no runs.
std::vector<Run> runsOf(Samples samples, std::uint32_t Sample::*field) {
    std::vector<Run> runs;
    for (const Sample& sample : samples) {
        if (runs.empty() || runs.back().value != sample.*field)
            runs.push_back({0, sample.*field});
        ++runs.back().count;
    }
    return runs;
}

std::uint32_t countOf(const auto& items) {
    return static_cast<std::uint32_t>(items.size());
}

// Counts whole blocks; leftover bytes are dropped. 4096 bytes with an alignment of 4 are 1024
// frames. For ADPCM the first extra word says how many frames a block holds. An alignment of 0
// counts as 1 to avoid dividing by zero.
std::uint32_t soundFramesIn(std::uint32_t bytes, const AudioParams& audio) {
    const std::uint32_t perBlock = isAdpcm(audio.codec) && !audio.extraWords.empty() ? audio.extraWords.front() : 1;
    return perBlock * (bytes / std::max(audio.blockAlignment, 1U));
}

} // namespace

void writeTimeToSample(zr::ByteWriter& out, Samples samples) {
    const std::vector<Run> runs = runsOf(samples, &Sample::duration);
    CBox stts(out, "stts", 0);
    stts.u32be(countOf(runs));
    for (const Run& run : runs)
        stts.words({run.count, run.value});
}

// Version 0 of the offset table is unsigned, so the lowest offset is raised to zero: a minimum of
// -10 gives 10, and without negative offsets the shift is 0. The track's edit list has to use the
// same shift.
std::int32_t compositionShift(Samples samples) {
    return samples.empty() ? 0
                           : std::max(0, -std::ranges::min(samples, {}, &Sample::compositionOffset).compositionOffset);
}

void writeCompositionOffsets(zr::ByteWriter& out, Samples samples, std::int32_t shift) {
    // If all offsets are zero the shift is zero too, and the table would say nothing.
    if (std::ranges::all_of(samples, [](const Sample& sample) { return sample.compositionOffset == 0; }))
        return;
    CBox ctts(out, "ctts", 0);
    ctts.u32be(countOf(samples));
    for (const Sample& sample : samples)
        ctts.words({1, static_cast<std::uint32_t>(sample.compositionOffset + shift)});
}

void writeSyncSamples(zr::ByteWriter& out, Samples samples) {
    const auto count = static_cast<std::uint32_t>(std::ranges::count_if(samples, &Sample::sync));
    // In the format, a missing table means that every sample is a sync sample.
    if (count == 0)
        return;
    CBox stss(out, "stss", 0);
    stss.u32be(count);
    for (std::uint32_t i = 0; i < samples.size(); ++i) {
        if (samples[i].sync)
            stss.u32be(i + 1);
    }
}

void writeSizesAndChunks(zr::ByteWriter& out, Samples samples) {
    // A single common size is stored once, without a list. An empty list has no run and takes the
    // other branch, so front() is not reached.
    if (runsOf(samples, &Sample::size).size() == 1) {
        CBox(out, "stsz", 0).words({samples.front().size, countOf(samples)});
    } else {
        CBox stsz(out, "stsz", 0);
        stsz.words({0, countOf(samples)});
        for (const Sample& sample : samples)
            stsz.u32be(sample.size);
    }
    CBox(out, "stsc", 0).words({1, /*first chunk*/ 1, /*samples in each*/ 1, kDescriptionIndex});
}

std::uint64_t soundFrameCount(Samples chunks, const AudioParams& audio) {
    std::uint64_t count = 0;
    for (const Sample& chunk : chunks)
        count += soundFramesIn(chunk.size, audio);
    return count;
}

void writeSoundFrameTables(zr::ByteWriter& out, Samples chunks, const AudioParams& audio) {
    const auto frames = static_cast<std::uint32_t>(soundFrameCount(chunks, audio));
    CBox(out, "stts", 0).words({1, frames, /*duration*/ 1});
    CBox(out, "stsz", 0).words({/*size*/ 1, frames});

    const std::vector<Run> runs = runsOf(chunks, &Sample::size);
    CBox stsc(out, "stsc", 0);
    stsc.u32be(countOf(runs));
    // Chunks are numbered from 1, and an entry holds until the next one's first chunk. Sizes 4096,
    // 4096 and 2048 at 4 bytes per frame give 1024 frames from chunk 1 and 512 from chunk 3.
    std::uint32_t firstChunk = 1;
    for (const Run& run : runs) {
        stsc.words({firstChunk, soundFramesIn(run.value, audio), kDescriptionIndex});
        firstChunk += run.count;
    }
}

void writeChunkOffsets(zr::ByteWriter& out, Samples samples, bool wide) {
    {
        CBox table(out, wide ? "co64" : "stco", 0);
        table.u32be(countOf(samples));
        for (const Sample& sample : samples)
            table.bigEndian(sample.position, wide ? 8 : 4);
    }
    // Pads the narrow table to the size of the wide one, so the choice of width does not change
    // the box's length: three samples take 12 bytes of offsets and 12 of filler, against 24. A
    // single sample leaves 4 bytes, too few for a box header, and gets no filler.
    if (const std::size_t spare = wide ? 0 : 4 * samples.size(); spare >= CBox::kHeaderSize)
        CBox(out, "free").zeros(spare - CBox::kHeaderSize);
}

} // namespace mp4
