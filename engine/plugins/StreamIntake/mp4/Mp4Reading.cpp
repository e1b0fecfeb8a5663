// Walking the sample tables: the read cursor of a track, the next sample of one track or of the whole file, seeking
// and the position queries. AVC and HEVC samples leave in start-code form.
#include "Mp4Demuxer.h"

#include <algorithm>
#include <limits>

namespace intake::mp4 {
namespace {

constexpr std::uint32_t kPcmSamplesPerRead = 1024;
// Packets of this many samples or more are read one at a time; smaller ones are gathered up to
// about kPcmSamplesPerRead samples.
constexpr std::uint32_t kPcmBigPacket = 160;
constexpr std::uint8_t kStartCode[] = {0, 0, 0, 1};

bool isAnnexBCodec(QM2FourCC codec) {
    return codec == fourcc::kH264 || codec == fourcc::kHevc;
}

// An empty size table means that every sample has the uniform size. A sample past the end of a
// filled table counts as empty.
std::uint32_t sizeOf(const Mp4Track& track, std::uint32_t sample) {
    if (track.sizes.empty())
        return track.uniformSize;
    return sample < track.sizes.size() ? track.sizes[sample] : 0;
}

// Finds the offset of any sample by walking the table from its start, without touching the cursor.
// seekTrack needs this for key frames it only compares; reading in order uses currentComposition,
// which looks at the cursor's entry directly.
std::int32_t compositionAt(const Mp4Track& track, std::uint32_t sample) {
    if (!track.isVideo())
        return 0;
    // Summed in 64 bits, as the counts of several entries together may pass 32.
    std::uint64_t before = 0;
    for (const CttsEntry& entry : track.ctts) {
        if (sample < before + entry.count)
            return entry.offset;
        before += entry.count;
    }
    return 0;
}

std::int32_t currentComposition(const Mp4Track& track) {
    const Cursor& c = track.cursor;
    return track.isVideo() && c.cttsIndex < track.ctts.size() ? track.ctts[c.cttsIndex].offset : 0;
}

/// The composition position that belongs to the cursor's sample.
void placeComposition(Mp4Track& track) {
    Cursor& c = track.cursor;
    // Starts over from the first entry and counts up to the sample. With counts 3 and 2, sample 4
    // gives entry 1 with one sample used. Entries that count none are passed over, and a sample
    // behind the table leaves the index at its end, which readers take as offset 0.
    c.cttsIndex = c.cttsUsed = 0;
    std::uint64_t before = 0;
    while (c.cttsIndex < track.ctts.size() && c.sample >= before + track.ctts[c.cttsIndex].count)
        before += track.ctts[c.cttsIndex++].count;
    c.cttsUsed = static_cast<std::uint32_t>(c.sample - before);
}

// Composition offsets may be negative; a time that would fall before zero is shown at zero.
std::uint32_t presentationMs(const Mp4Track& track, std::uint64_t decodeTime, std::int32_t composition) {
    const std::int64_t shown = static_cast<std::int64_t>(decodeTime) + composition;
    return toMs(static_cast<std::uint64_t>(std::max<std::int64_t>(shown, 0)), track.timescale);
}

// A delay that does not fit 32 bits is treated as none, as are the delays of tracks that are not
// video.
std::uint32_t delayMs(const Mp4Track& track) {
    return track.isVideo() && track.presentationDelayMs <= 0xFFFFFFFF
               ? static_cast<std::uint32_t>(track.presentationDelayMs)
               : 0;
}

bool isSyncSample(const Mp4Track& track) {
    if (!track.isVideo())
        return false;
    // Without a sync-sample table every video sample is a key frame.
    if (!track.hasStss)
        return true;
    const Cursor& c = track.cursor;
    // The cursor keeps `syncIndex` on the last key frame at or before its decode time, so an equal
    // time means that the sample is that key frame.
    return c.syncIndex < track.syncTimes.size() && track.syncTimes[c.syncIndex] == c.decodeTime;
}

/// Moves to the next chunk when this one is done, past chunks that hold nothing.
void nextChunkWhenDone(Mp4Track& track) {
    Cursor& c = track.cursor;
    const auto perChunk = [&] {
        return c.stscIndex < track.stsc.size() ? track.stsc[c.stscIndex].samplesPerChunk : 0u;
    };
    // A loop and not a single step, because the chunk entered may hold no samples either. Without
    // an stsc table there is nothing to count by, and the cursor stays in its chunk.
    while (c.chunk < track.chunks.count && !track.stsc.empty() && c.samplesInChunk >= perChunk()) {
        ++c.chunk;
        c.offsetInChunk = 0;
        c.samplesInChunk = 0;
        // `firstChunk` counts from 1 and `chunk` from 0. With entries starting at chunks 1 and 5,
        // the step to `chunk` 4 meets 5 <= 5 and takes up the second entry.
        while (c.stscIndex + 1 < track.stsc.size() && track.stsc[c.stscIndex + 1].firstChunk <= c.chunk + 1)
            ++c.stscIndex;
    }
}

// Steps all table positions on by one sample. They must move together, as readTableSample takes
// the time, size, place and composition of a sample from separate tables through this one cursor.
// `size` is the stored size, not that of the converted frame.
void advance(Mp4Track& track, std::uint32_t size) {
    Cursor& c = track.cursor;
    if (c.sttsIndex < track.stts.size()) {
        c.decodeTime += track.stts[c.sttsIndex].delta;
        if (++c.sttsUsed >= track.stts[c.sttsIndex].count) {
            ++c.sttsIndex;
            c.sttsUsed = 0;
        }
    }
    ++c.sample;
    c.offsetInChunk += size;
    ++c.samplesInChunk;
    // After the byte and sample counts have grown, as a change of chunk sets both back to zero.
    nextChunkWhenDone(track);
    if (c.cttsIndex < track.ctts.size() && ++c.cttsUsed >= track.ctts[c.cttsIndex].count) {
        ++c.cttsIndex;
        c.cttsUsed = 0;
    }
    // Compares with the decode time already moved on, so the index reaches a key frame together
    // with its sample.
    if (track.isVideo() && c.syncIndex + 1 < track.syncTimes.size() && track.syncTimes[c.syncIndex + 1] <= c.decodeTime)
        ++c.syncIndex;
}

void resetCursor(Mp4Track& track) {
    track.cursor = {};
    track.loadedRun = -1;
    // The very first chunk may hold no samples, so even a fresh cursor has to be settled on one
    // that does.
    nextChunkWhenDone(track);
}

/// How many samples an entry of a run table covers: an entry that counts none still takes one sample, as `advance`
/// steps past it.
std::uint32_t samplesOf(std::uint32_t count) {
    return std::max(count, 1u);
}

/// Moves the time cursor on by up to `count` samples, a run of equal durations at a time; stops where the table
/// ends. The samples it moved over.
std::uint64_t skipTimes(Mp4Track& track, std::uint64_t count) {
    Cursor& c = track.cursor;
    std::uint64_t moved = 0;
    while (moved < count && c.sttsIndex < track.stts.size()) {
        const SttsEntry& entry = track.stts[c.sttsIndex];
        // The step ends at the entry's border or at the number asked for, whichever is nearer.
        // With 10 samples in the entry, 4 used and 20 wanted, it is 6, and the loop goes on with
        // the next entry.
        const std::uint64_t step = std::min<std::uint64_t>(count - moved, samplesOf(entry.count) - c.sttsUsed);
        c.decodeTime += step * entry.delta;
        c.sttsUsed += static_cast<std::uint32_t>(step);
        if (c.sttsUsed >= samplesOf(entry.count)) {
            ++c.sttsIndex;
            c.sttsUsed = 0;
        }
        moved += step;
    }
    return moved;
}

/// The bytes that the `count` samples from the cursor's take in their chunk.
std::uint64_t bytesOf(const Mp4Track& track, std::uint64_t count) {
    if (track.sizes.empty())
        return std::uint64_t{track.uniformSize} * count;
    // Both ends are clamped to the table, so samples behind it add nothing, in line with sizeOf.
    const std::size_t first = std::min<std::size_t>(track.cursor.sample, track.sizes.size());
    const std::size_t last = static_cast<std::size_t>(std::min<std::uint64_t>(first + count, track.sizes.size()));
    std::uint64_t bytes = 0;
    for (std::size_t i = first; i < last; ++i)
        bytes += track.sizes[i];
    return bytes;
}

/// Moves the chunk cursor and the sample number on by `count` samples, a chunk at a time.
void skipChunks(Mp4Track& track, std::uint64_t count) {
    Cursor& c = track.cursor;
    while (count > 0) {
        std::uint64_t step = count;
        // Once the chunks or the stsc entries have run out there are no borders left, and the rest
        // goes in one step. Otherwise a step is at least 1, so the loop comes to an end.
        if (c.chunk < track.chunks.count && c.stscIndex < track.stsc.size()) {
            // A chunk the cursor is past already still takes one sample, as it does sample by sample.
            const std::uint32_t perChunk = track.stsc[c.stscIndex].samplesPerChunk;
            step = std::min<std::uint64_t>(step, perChunk > c.samplesInChunk ? perChunk - c.samplesInChunk : 1);
        }
        // Must come before the sample number moves, as bytesOf sums from the cursor's sample.
        c.offsetInChunk += bytesOf(track, step);
        c.samplesInChunk += static_cast<std::uint32_t>(step);
        c.sample += static_cast<std::uint32_t>(step);
        count -= step;
        nextChunkWhenDone(track);
    }
}

/// Moves the composition cursor on by `count` samples, an entry at a time.
void skipCompositions(Mp4Track& track, std::uint64_t count) {
    Cursor& c = track.cursor;
    while (count > 0 && c.cttsIndex < track.ctts.size()) {
        const std::uint32_t covered = samplesOf(track.ctts[c.cttsIndex].count);
        const std::uint64_t step = std::min<std::uint64_t>(count, covered - c.cttsUsed);
        c.cttsUsed += static_cast<std::uint32_t>(step);
        if (c.cttsUsed >= covered) {
            ++c.cttsIndex;
            c.cttsUsed = 0;
        }
        count -= step;
    }
}

/// Puts the cursor on `sample`, walking the tables without reading. The walk goes by table entries and chunks, not
/// by samples, as tables may claim thousands of millions of them.
void positionAt(Mp4Track& track, std::uint32_t sample) {
    // The walk only goes forwards; for an earlier sample it starts again from the beginning of the
    // tables.
    if (track.cursor.sample > sample)
        resetCursor(track);
    Cursor& c = track.cursor;
    // The time table decides how far the cursor really gets, and the other positions follow by
    // that number. Asked for sample 150 in a table of 100, all of them stop at 100.
    const std::uint64_t moved = skipTimes(track, sample - c.sample);
    skipChunks(track, moved);
    skipCompositions(track, moved);
    // Several key frames may have been passed in the walk, so this is a loop where `advance` takes
    // a single step.
    while (track.isVideo() && c.syncIndex + 1 < track.syncTimes.size() &&
           track.syncTimes[c.syncIndex + 1] <= c.decodeTime)
        ++c.syncIndex;
}

// The place of the cursor's sample in the file. This may read a new window of chunk offsets and so
// move the file position; callers must seek to the sample afterwards. A track without a chunk
// table reports 0.
QM2Result sampleOffset(Mp4Demuxer& demuxer, Mp4Track& track, std::uint64_t& offset) {
    if (!track.chunks.present) {
        offset = 0;
        return QM2_OK;
    }
    std::uint64_t chunk = 0;
    if (const QM2Result result = chunkOffset(demuxer, track, track.cursor.chunk, chunk); result != QM2_OK)
        return result;
    offset = chunk + track.cursor.offsetInChunk;
    return QM2_OK;
}

/// Length-prefixed units into start-code ones (ISO/IEC 14496-15, 5.3.2 and 8.3.2).
QM2Result toStartCodes(ByteView stored, std::uint32_t lengthSize, std::span<std::uint8_t> out, std::uint32_t& written) {
    // A first pass only measures, so that nothing is written unless all of it fits. With two-byte
    // lengths, units of 5 and 3 bytes take 12 bytes stored and (5 + 4) + (3 + 4) = 16 converted. A
    // length that reaches past the end is cut to what remains, and a trailing prefix with nothing
    // behind it is dropped.
    std::size_t needed = 0;
    for (ByteReader in(stored); in.remaining() > lengthSize;) {
        const auto length = static_cast<std::size_t>(in.bigEndian(lengthSize));
        const std::size_t unit = std::min(length, in.remaining());
        in.skip(unit);
        needed += unit + sizeof(kStartCode);
    }
    // Set before the size check, so that a caller whose buffer is too small learns how much is
    // needed.
    written = static_cast<std::uint32_t>(needed);
    if (needed > out.size())
        return QERR_BUFFER_OVERFLOW;
    std::size_t at = 0;
    for (ByteReader in(stored); in.remaining() > lengthSize;) {
        const auto length = static_cast<std::size_t>(in.bigEndian(lengthSize));
        const ByteView unit = in.bytes(std::min(length, in.remaining()));
        std::copy(std::begin(kStartCode), std::end(kStartCode), out.begin() + static_cast<std::ptrdiff_t>(at));
        std::copy(unit.begin(), unit.end(), out.begin() + static_cast<std::ptrdiff_t>(at + sizeof(kStartCode)));
        at += unit.size() + sizeof(kStartCode);
    }
    return QM2_OK;
}

/// The next read of a PCM-like track: where, how many samples, how many bytes.
struct PcmRead {
    std::uint64_t offset = 0;
    std::uint32_t samples = 0;
    std::uint64_t bytes = 0;
};

/// Moves to the chunk that holds the next read; `read.samples` stays 0 for a chunk of none.
QM2Result nextPcmRead(Mp4Demuxer& demuxer, Mp4Track& track, PcmRead& read) {
    Cursor& c = track.cursor;
    const AudioEntry audio = track.audio.value_or(AudioEntry{});
    // Takes up the next stsc entry when the cursor's chunk, counted from 1, is the one it starts
    // at. It looks for equality, so it has to be called for each chunk entered.
    const auto enterEntry = [&] {
        if (c.stscIndex + 1 < track.stsc.size() && c.chunk + 1 == track.stsc[c.stscIndex + 1].firstChunk)
            ++c.stscIndex;
    };
    const auto perChunk = [&] {
        return c.stscIndex < track.stsc.size() ? track.stsc[c.stscIndex].samplesPerChunk : 0u;
    };
    enterEntry();
    // Chunks that hold no sample are passed over.
    while (c.chunk < track.chunks.count && (perChunk() == 0 || c.pcmSamplesInChunk >= perChunk())) {
        ++c.chunk;
        c.pcmSamplesInChunk = 0;
        c.pcmBytesInChunk = 0;
        enterEntry();
    }
    if (c.chunk >= track.chunks.count)
        return SOURCE_ERR_DATAEND;
    read = {};
    std::uint64_t chunk = 0;
    if (const QM2Result result = chunkOffset(demuxer, track, c.chunk, chunk); result != QM2_OK)
        return result;
    read.offset = chunk + c.pcmBytesInChunk;
    // Cannot wrap: the loop above ends only in a chunk with samples left.
    const std::uint32_t remaining = perChunk() - c.pcmSamplesInChunk;
    const std::uint32_t perPacket = audio.samplesPerPacket;
    if (perPacket < 2) {
        // Without packets a read is up to 1024 samples: at 16 bits and two channels that is 16 *
        // 1024 / 8 * 2 = 4096 bytes.
        read.samples = std::min(remaining, kPcmSamplesPerRead);
        read.bytes = std::uint64_t{audio.bitsPerSample} * read.samples / 8 * audio.channels;
    } else if (perPacket < kPcmBigPacket) {
        // Rounded down to whole packets, as a packet cannot be split: with 36 samples in a packet,
        // 1024 - 16 = 1008 samples or 28 packets.
        read.samples = std::min(kPcmSamplesPerRead - kPcmSamplesPerRead % perPacket, remaining);
        read.bytes = std::uint64_t{read.samples / perPacket} * audio.bytesPerPacket;
    } else {
        read.samples = perPacket;
        read.bytes = audio.bytesPerPacket;
    }
    // The size is handed out as a 32-bit `dwFrameSize`, so a larger one is refused here.
    return read.bytes > std::numeric_limits<std::uint32_t>::max() ? MP4_ERR_BAD_FILE : QM2_OK;
}

// Moves the cursor behind a read without touching the file, which lets seekTrack use it to step
// through a track as well.
void takePcmRead(Mp4Track& track, const PcmRead& read) {
    Cursor& c = track.cursor;
    const std::uint32_t rate = track.audio ? track.audio->sampleRate : 0;
    c.pcmSamplesInChunk += read.samples;
    c.pcmBytesInChunk += read.bytes;
    c.pcmTotalSamples += read.samples;
    // PCM-like tracks keep `decodeTime` in milliseconds, not in track units. It comes from the
    // running total so that rounding does not add up: ten reads of 1024 samples at 44100 Hz give
    // 232 ms, where ten spans of 23 ms would give 230.
    c.decodeTime = rate ? c.pcmTotalSamples * 1000 / rate : 0;
}

QM2Result readPcm(Mp4Demuxer& demuxer, Mp4Track& track, std::span<std::uint8_t> buffer, SpliterFrameInfo& frame) {
    PcmRead read;
    if (const QM2Result result = nextPcmRead(demuxer, track, read); result != QM2_OK)
        return result;
    // Stored before the buffer is checked, so that the caller can come back with a large enough
    // one; the cursor has not moved on past the read by then.
    frame.dwFrameSize = static_cast<std::uint32_t>(read.bytes);
    if (read.bytes > buffer.size())
        return QERR_BUFFER_UNDERFLOW;
    if (const QM2Result result = demuxer.seek(read.offset); result != QM2_OK)
        return result;
    if (const QM2Result result = demuxer.read(buffer.first(static_cast<std::size_t>(read.bytes))); result != QM2_OK)
        return result;
    const std::uint32_t rate = track.audio ? track.audio->sampleRate : 0;
    frame.dwStartTime = static_cast<std::uint32_t>(track.cursor.decodeTime);
    frame.dwSync = 1;
    frame.dwTimeSpan = rate ? static_cast<std::uint32_t>(std::uint64_t{read.samples} * 1000 / rate) : 0;
    // Only after the bytes have arrived, so a failed read can be repeated from the same place.
    takePcmRead(track, read);
    return QM2_OK;
}

QM2Result readTableSample(Mp4Demuxer& demuxer, Mp4Track& track, std::span<std::uint8_t> buffer,
                          SpliterFrameInfo& frame) {
    if (track.isPcmLike())
        return readPcm(demuxer, track, buffer, frame);
    Cursor& c = track.cursor;
    // The end is reached when either the durations or the sizes run out.
    if (c.sttsIndex >= track.stts.size() || (!track.sizes.empty() && c.sample >= track.sizes.size()))
        return SOURCE_ERR_DATAEND;
    std::uint64_t offset = 0;
    if (const QM2Result result = sampleOffset(demuxer, track, offset); result != QM2_OK)
        return result;
    const std::uint32_t size = sizeOf(track, c.sample);
    const std::uint32_t duration = track.stts[c.sttsIndex].delta;
    const bool convert = isAnnexBCodec(track.codec) && !demuxer.fragmented && !track.keepLengthPrefixes;
    const std::uint32_t description = c.stscIndex < track.stsc.size() ? track.stsc[c.stscIndex].descriptionIndex : 1;

    // Has to be set before the bytes are read, because readSampleBytes runs the key-frame check
    // only on frames marked as sync.
    frame.dwSync = isSyncSample(track) ? 1 : 0;
    // An empty sample reads nothing but still yields a frame with its time and moves the cursor
    // on.
    if (size == 0) {
        frame.dwFrameSize = 0;
    } else if (const QM2Result result =
                   readSampleBytes(demuxer, track, offset, size, convert, buffer, frame, description);
               result != QM2_OK) {
        return result;
    }
    // Text times go through the track's edits. The other kinds get their composition offset and,
    // for video, the presentation delay.
    if (track.isText()) {
        frame.dwStartTime = toMs(mapThroughEdits(track, c.decodeTime, demuxer.movieTimescale), track.timescale);
    } else {
        frame.dwStartTime = presentationMs(track, c.decodeTime, currentComposition(track)) + delayMs(track);
    }
    frame.dwTimeSpan = toMs(duration, track.timescale);
    // Last of all, as everything above reads the current sample from the cursor. Any earlier
    // return leaves the cursor on the same sample.
    advance(track, size);
    return QM2_OK;
}

} // namespace

// Answers from the offsets in memory if it can. For a windowed table it otherwise loads up to
// kChunkWindow entries starting at the chunk asked for, so reading forwards seldom goes to the
// file, while a step back before the window loads it anew.
QM2Result chunkOffset(Mp4Demuxer& demuxer, Mp4Track& track, std::uint32_t chunk, std::uint64_t& offset) {
    ChunkTable& table = track.chunks;
    if (chunk >= table.count)
        return SOURCE_ERR_DATAEND;
    if (chunk >= table.windowStart && chunk - table.windowStart < table.window.size()) {
        offset = table.window[chunk - table.windowStart];
        return QM2_OK;
    }
    if (!table.windowed)
        return SOURCE_ERR_DATAEND;
    const std::size_t entrySize = table.wide ? 8 : 4;
    // The last window is shorter, so that it ends with the table.
    const std::uint32_t count = std::min(kChunkWindow, table.count - chunk);
    Bytes bytes;
    if (const QM2Result result = demuxer.seek(table.filePosition + std::uint64_t{chunk} * entrySize); result != QM2_OK)
        return result;
    if (const QM2Result result = demuxer.readBytes(std::uint64_t{count} * entrySize, bytes); result != QM2_OK)
        return result;
    ByteReader in(bytes);
    // The old window is replaced only after the read has succeeded; until then it still matches
    // its `windowStart`.
    table.window.resize(count);
    for (std::uint64_t& entry : table.window)
        entry = table.wide ? in.u64be() : in.u32be();
    table.windowStart = chunk;
    offset = table.window[0];
    return QM2_OK;
}

QM2Result readSampleBytes(Mp4Demuxer& demuxer, Mp4Track& track, std::uint64_t offset, std::uint32_t size, bool convert,
                          std::span<std::uint8_t> buffer, SpliterFrameInfo& frame, std::uint32_t descriptionIndex) {
    // The subtraction is reached only when the offset lies within the file, so it cannot wrap,
    // while a sum of offset and size might. A text sample outside the file is no error.
    if (demuxer.length != kUnknownLength && (offset > demuxer.length || size > demuxer.length - offset))
        return track.isText() ? QM2_OK : SOURCE_ERR_DATAEND;
    if (const QM2Result result = demuxer.seek(offset); result != QM2_OK)
        return result;
    if (track.isText()) {
        std::uint8_t prefix[2];
        if (size < 2)
            return MP4_ERR_BAD_FILE;
        QM2Result result = demuxer.read(prefix);
        // A text sample that cannot be read because the data ends is passed off as read, so
        // subtitles do not stop playback.
        if (result == QERR_HTTP_EOF || result == QERR_UNKNOWN)
            return QM2_OK;
        const std::uint32_t length = std::uint32_t{prefix[0]} << 8 | prefix[1];
        if (result != QM2_OK)
            return result;
        // What follows the text is its modifiers: a sample of 30 bytes with a text length of 12
        // has 30 - 2 - 12 = 16 of them. This check keeps that subtraction from wrapping.
        if (length > size - 2)
            return MP4_ERR_BAD_FILE;
        frame.dwFrameSize = length;
        if (length > buffer.size())
            return QERR_BUFFER_OVERFLOW;
        Bytes modifiers;
        result = demuxer.read(buffer.first(length));
        // The modifiers are read only for a caller that has given a place for the style.
        if (result == QM2_OK && frame.pTextStyle) {
            result = demuxer.readBytes(size - 2 - length, modifiers);
            if (result == QM2_OK)
                result = fillTextStyle(track, modifiers, descriptionIndex, *frame.pTextStyle);
        }
        return result == QERR_HTTP_EOF || result == QERR_UNKNOWN ? QM2_OK : result;
    }
    frame.dwFrameSize = size;
    if (!convert || track.nalLengthSize == 4) {
        if (size > buffer.size())
            return QERR_BUFFER_OVERFLOW;
        if (const QM2Result result = demuxer.read(buffer.first(size)); result != QM2_OK)
            return result;
        if (!convert)
            return QM2_OK;
        // Has to run before the loop below, as the digest covers the stored bytes with their
        // lengths and the loop overwrites those.
        if (frame.dwSync)
            checkKeyFrame(track, buffer.first(size));
        // With four-byte lengths the start codes take their place.
        std::uint32_t written = 0;
        for (std::size_t at = 0; at + 4 <= size;) {
            const std::uint32_t length = std::uint32_t{buffer[at]} << 24 | std::uint32_t{buffer[at + 1]} << 16 |
                                         std::uint32_t{buffer[at + 2]} << 8 | buffer[at + 3];
            std::copy(std::begin(kStartCode), std::end(kStartCode), buffer.begin() + static_cast<std::ptrdiff_t>(at));
            // The length was read before the start code replaced it. One that runs past the sample
            // is cut: in 20 bytes, a unit at 14 claiming 100 gets 20 - 14 - 4 = 2. Fewer than four
            // bytes left at the end are not counted in the frame.
            const std::size_t unit = std::min<std::size_t>(length, size - at - 4);
            at += 4 + unit;
            written = static_cast<std::uint32_t>(at);
        }
        frame.dwFrameSize = written;
        return QM2_OK;
    }
    // Shorter length fields make the converted sample larger than the stored one, so it cannot be
    // rewritten in place and goes through a buffer of its own.
    Bytes stored;
    if (const QM2Result result = demuxer.readBytes(size, stored); result != QM2_OK)
        return result;
    if (frame.dwSync)
        checkKeyFrame(track, stored);
    return toStartCodes(stored, track.nalLengthSize, buffer, frame.dwFrameSize);
}

// True once the movie's own sample tables have nothing more to give and a fragmented file has to
// go on in its fragments. A track without chunks is used up from the start.
bool tablesUsedUp(const Mp4Track& track) {
    const Cursor& c = track.cursor;
    if (!track.chunks.present || c.chunk >= track.chunks.count)
        return true;
    // The cursor of a PCM-like track counts milliseconds and the others count track units, so each
    // is held against a duration in its own measure.
    return track.isPcmLike() ? c.decodeTime >= track.durationMs() : c.decodeTime >= track.duration;
}

QM2Result readFrame(Mp4Demuxer& demuxer, Mp4Track& track, std::span<std::uint8_t> buffer, SpliterFrameInfo& frame) {
    frame.dwReserved = 0;
    QM2Result result = QM2_OK;
    if (tablesUsedUp(track)) {
        result = demuxer.fragmented ? readFragment(demuxer, track, buffer, frame) : SOURCE_ERR_DATAEND;
    } else {
        result = readTableSample(demuxer, track, buffer, frame);
        // A buffer of the wrong size goes back to the caller, who can ask again for the same
        // sample. After any other failure a fragmented file is tried further in its fragments.
        if (result != QM2_OK && result != QERR_BUFFER_OVERFLOW && result != QERR_BUFFER_UNDERFLOW && demuxer.fragmented)
            result = readFragment(demuxer, track, buffer, frame);
    }
    // The mismatch is known only when the sample has been read, so by now the buffer is filled and
    // the cursor has moved on.
    if (result == QM2_OK && track.check.present && track.check.mismatch)
        return QERR_HTTP_DATA_NOT_READY;
    return result;
}

// Chooses the track whose next sample lies earliest in the file, so that the file is read forwards
// as far as possible. At equal offsets the earlier track in the list wins.
QM2Result readPacket(Mp4Demuxer& demuxer, std::uint32_t& id, std::span<std::uint8_t> buffer, SpliterFrameInfo& frame) {
    if (demuxer.tracks.empty())
        return SOURCE_ERR_DATAEND;
    Mp4Track* chosen = nullptr;
    std::uint64_t best = std::numeric_limits<std::uint64_t>::max();
    for (Mp4Track& track : demuxer.tracks) {
        if (track.handler == kHandlerNone)
            continue;
        // The change to fragments goes one way: the track stays in this mode until seekTrack
        // clears the flag.
        if (tablesUsedUp(track) && !track.cursor.fragmentMode) {
            id = track.id;
            track.cursor.fragmentMode = true;
        }
        std::uint64_t offset = 0;
        if (track.cursor.fragmentMode) {
            // Tracks that have ended in the fragments are no candidates.
            if (!demuxer.fragmented || fragmentSampleOffset(demuxer, track, offset) != QM2_OK)
                continue;
        } else if (sampleOffset(demuxer, track, offset) != QM2_OK) {
            continue;
        }
        if (offset < best) {
            best = offset;
            chosen = &track;
        }
    }
    if (!chosen)
        return SOURCE_ERR_DATAEND;
    frame.dwReserved = 0;
    const QM2Result result = chosen->cursor.fragmentMode ? readFragment(demuxer, *chosen, buffer, frame)
                                                         : readTableSample(demuxer, *chosen, buffer, frame);
    id = chosen->id;
    return result;
}

// Video outside fragmented files needs more than one key frame listed. With a single one, or
// without a table, `seekPermission` decides; a table that is present but empty rules seeking out.
bool isSeekable(const Mp4Demuxer& demuxer, const Mp4Track& track) {
    if (!track.isVideo() || demuxer.fragmented)
        return true;
    if (track.hasStss && track.stss.empty())
        return false;
    if (track.stss.size() > 1)
        return true;
    return demuxer.seekPermission == 1;
}

// `timeMs` goes in as the target, or as kNextKeyFrame, and comes out as the time reached. The
// cases first put the cursor on a sample or in a fragment; the common part then sets the
// composition position, the stream position and the time reported.
QM2Result seekTrack(Mp4Demuxer& demuxer, Mp4Track& track, std::uint32_t& timeMs, std::uint32_t mode) {
    track.cursor.fragmentMode = false;
    // Going back to the start is allowed even for a track that cannot be sought.
    if (track.isVideo() && !isSeekable(demuxer, track) && timeMs != 0)
        return QERR_UNSUPPORTED;

    QM2Result result = QM2_OK;
    bool inFragments = false;
    if (timeMs == 0) {
        resetCursor(track);
    } else if (timeMs == kNextKeyFrame) {
        if (!track.isVideo())
            return QERR_UNSUPPORTED;
        const Cursor& c = track.cursor;
        if (!track.hasStss && c.sample + 1 < track.sampleCount) {
            // Without a table each sample is a key frame, so the next one will do.
            positionAt(track, c.sample + 1);
        } else if (track.hasStss && c.syncIndex + 1 < track.stss.size()) {
            // Sync-sample numbers count from 1, the cursor's samples from 0.
            positionAt(track, track.stss[c.syncIndex + 1] - 1);
        } else if (demuxer.fragmented) {
            std::uint64_t next = 0;
            if ((result = nextFragmentKeyFrame(demuxer, track, next)) != QM2_OK)
                return result;
            inFragments = true;
        } else {
            return SOURCE_ERR_DATAEND;
        }
    } else {
        std::uint32_t target = timeMs;
        if (track.isVideo() && track.presentationDelayMs < target)
            target -= static_cast<std::uint32_t>(track.presentationDelayMs);
        if (track.isPcmLike()) {
            resetCursor(track);
            // Steps through the reads by their sizes alone until the time has passed the target.
            // Reads of 1024 samples at 8000 Hz last 128 ms, so a target of 300 gives 128, 256 and
            // then 384, which is the time reported.
            for (PcmRead read; track.cursor.decodeTime <= target;) {
                if (nextPcmRead(demuxer, track, read) != QM2_OK)
                    break;
                takePcmRead(track, read);
            }
            timeMs = static_cast<std::uint32_t>(track.cursor.decodeTime);
            return QM2_OK;
        }
        if (target < track.durationMs()) {
            if (track.isVideo() && !track.syncTimes.empty()) {
                std::size_t k = 0;
                const auto shown = [&](std::size_t i) {
                    return presentationMs(track, track.syncTimes[i], compositionAt(track, track.stss[i] - 1));
                };
                // Finds the first key frame shown at or after the target. With key frames at 0,
                // 2000 and 4000 and a target of 3000 that is 4000, and kSeekBefore steps back to
                // 2000; an exact hit stays in either mode. Behind the last key frame, the last one
                // is taken.
                while (k < track.syncTimes.size() && shown(k) < target)
                    ++k;
                if (k == track.syncTimes.size())
                    k = track.syncTimes.size() - 1;
                else if (mode == kSeekBefore && k > 0 && shown(k) != target)
                    --k;
                positionAt(track, track.stss[k] - 1);
            } else {
                const std::uint64_t units = toUnits(target, track.timescale);
                std::uint64_t time = 0, before = 0;
                std::uint32_t sample = 0;
                // Finds the sample that is running at the target. With 10 samples of 1000 units
                // and then 5 of 500, unit 11200 gives 10 + 1200 / 500 = 12. An entry of duration
                // zero spans nothing and never gets to the division.
                for (const SttsEntry& entry : track.stts) {
                    const std::uint64_t span = std::uint64_t{entry.count} * entry.delta;
                    if (time + span > units) {
                        sample = static_cast<std::uint32_t>(before + (units - time) / entry.delta);
                        break;
                    }
                    time += span;
                    before += entry.count;
                    sample = static_cast<std::uint32_t>(before);
                }
                positionAt(track, sample);
            }
            // The last key frame of the tables may still lie before the target; for kSeekAfter a
            // later one is looked for in the fragments.
            if (demuxer.fragmented && mode == kSeekAfter &&
                presentationMs(track, track.cursor.decodeTime, 0) < target) {
                std::uint64_t landed = 0;
                if ((result = seekFragments(demuxer, track, toUnits(target, track.timescale), mode, landed)) == QM2_OK)
                    inFragments = true;
            }
        } else if (!demuxer.fragmented) {
            // Puts the time at the end so that tablesUsedUp holds and the next read reports the
            // end as well.
            track.cursor.decodeTime = track.duration;
            return SOURCE_ERR_DATAEND;
        } else {
            std::uint64_t landed = 0;
            result = seekFragments(demuxer, track, toUnits(target, track.timescale), mode, landed);
            // When the fragments have nothing at the target, the seek settles for the last key
            // frame of the tables, or the last sample where none are listed. The maximum keeps a
            // sample count of 0 from wrapping.
            if (result == SOURCE_ERR_DATAEND && !track.stts.empty()) {
                positionAt(track, track.hasStss && !track.stss.empty() ? track.stss.back() - 1
                                                                       : std::max(track.sampleCount, 1u) - 1);
                result = QM2_OK;
            } else if (result == QM2_OK) {
                inFragments = true;
            } else {
                return result;
            }
        }
    }
    placeComposition(track);

    std::uint64_t resumeAt = 0;
    if (inFragments) {
        fragmentSampleOffset(demuxer, track, resumeAt);
    } else if (track.chunks.present && !tablesUsedUp(track)) {
        sampleOffset(demuxer, track, resumeAt);
    } else if (demuxer.fragmented) {
        fragmentSampleOffset(demuxer, track, resumeAt);
    }
    // A stream is moved straight to where reading will resume; in other modes each read does its
    // own seek.
    if (demuxer.io.mode == SpliterIoCallbacks::Mode::Stream)
        demuxer.seek(resumeAt);

    if (inFragments || (demuxer.fragmented && tablesUsedUp(track))) {
        const LoadedRun& run = track.run;
        // In a fragment the composition offset comes from the loaded run, as the ctts table covers
        // only the samples of the movie's own tables. A run without offsets counts as 0.
        const std::int32_t cto =
            run.current >= 0 && static_cast<std::size_t>(run.current) < run.compositionOffsets.size()
                ? run.compositionOffsets[static_cast<std::size_t>(run.current)]
                : 0;
        timeMs = presentationMs(track, track.cursor.decodeTime, track.isVideo() ? cto : 0);
    } else {
        timeMs =
            presentationMs(track, track.cursor.decodeTime, compositionAt(track, track.cursor.sample)) + delayMs(track);
    }
    return result;
}

QM2Result nextKeyFrameMs(Mp4Demuxer& demuxer, Mp4Track& track, std::uint32_t& timeMs) {
    const Cursor& c = track.cursor;
    // The tables are asked first, and the fragments only when they list no further key frame. The
    // time given is the decode time, without a composition offset.
    if (track.hasStss && !track.syncTimes.empty() && c.syncIndex + 1 < track.syncTimes.size()) {
        timeMs = toMs(track.syncTimes[c.syncIndex + 1], track.timescale);
        return QM2_OK;
    }
    // Without a sync-sample table the next key frame is the next sample, provided it still starts
    // before the track ends.
    if (!track.hasStss && c.sttsIndex < track.stts.size() &&
        c.decodeTime + track.stts[c.sttsIndex].delta < track.duration) {
        timeMs = toMs(c.decodeTime + track.stts[c.sttsIndex].delta, track.timescale);
        return QM2_OK;
    }
    if (track.hasStss && track.stss.empty() && !demuxer.fragmented)
        return QERR_UNSUPPORTED;
    if (!demuxer.fragmented)
        return SOURCE_ERR_DATAEND;
    std::uint64_t next = 0;
    // nextFragmentKeyFrame works on the track itself, so the cursor, the number of the loaded run
    // and the run are put aside together; restoring only some of them would leave them describing
    // different places.
    const Cursor saved = track.cursor;
    const std::int64_t savedRun = track.loadedRun;
    LoadedRun run = track.run;
    const QM2Result result = nextFragmentKeyFrame(demuxer, track, next);
    // Asking moves nothing, not even the place in the run loaded where the key frame lies in that run. Moved back, not
    // copied, which would keep the room of a run loaded on the way.
    track.cursor = saved;
    track.loadedRun = savedRun;
    track.run = std::move(run);
    if (result == QM2_OK)
        timeMs = toMs(next, track.timescale);
    return result;
}

// Finds the offset by carrying out a real seek on the track and then putting the track back.
// `offset` is set only when the seek succeeds or runs into the end of the data.
QM2Result offsetOfTime(Mp4Demuxer& demuxer, Mp4Track& track, std::uint32_t timeMs, std::uint64_t& offset) {
    const Cursor saved = track.cursor;
    const std::int64_t savedRun = track.loadedRun;
    LoadedRun run = track.run;
    const std::uint64_t nextFragment = demuxer.nextFragment;
    std::uint32_t time = timeMs;
    const QM2Result result = seekTrack(demuxer, track, time, kSeekBefore);
    if (result == QM2_OK || result == SOURCE_ERR_DATAEND) {
        if (!tablesUsedUp(track))
            sampleOffset(demuxer, track, offset);
        else if (!demuxer.fragmented || fragmentSampleOffset(demuxer, track, offset) != QM2_OK)
            offset = demuxer.length;
    }
    track.cursor = saved;
    track.loadedRun = savedRun;
    track.run = std::move(run);
    // Keeps the higher of the two values, so that a seek which set it back does not lose ground
    // already covered, and one which went further keeps its gain.
    demuxer.nextFragment = std::max(demuxer.nextFragment, nextFragment);
    return result;
}

} // namespace intake::mp4
