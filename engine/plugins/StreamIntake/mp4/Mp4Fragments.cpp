// Movie fragments (ISO/IEC 14496-12, 8.8). Every `traf` met adds a run to its track's index, with its time span only;
// the samples of a run are read when reading or seeking needs them, one run per track at a time. Fragments after the
// first are indexed only when a read or a seek gets past those indexed.
#include "Mp4Demuxer.h"

#include <algorithm>

namespace intake::mp4 {
namespace {

// A sample whose flags leave this bit clear counts as a key frame, so flags of zero mean a key
// frame.
constexpr std::uint32_t kNonSyncFlag = 0x10000;
// Bounds the loop in findCurrentSample: after this many runs in a row without a sample to read, it
// reports the end of the data.
constexpr int kEmptyRunsPassed = 64;

// Each bit set means that the field follows in the `tfhd`. The fields stand in the order of the
// bits, so parseTfhd must read them in this order.
enum TfhdFlags : std::uint32_t {
    kBaseDataOffset = 0x1,
    kDescriptionIndex = 0x2,
    kDefaultDuration = 0x8,
    kDefaultSize = 0x10,
    kDefaultFlags = 0x20,
};

// The first two announce fields that stand once, ahead of the samples. The other four announce a
// field repeated for each sample, in the order of the bits.
enum TrunFlags : std::uint32_t {
    kDataOffset = 0x1,
    kFirstSampleFlags = 0x4,
    kSampleDuration = 0x100,
    kSampleSize = 0x200,
    kSampleFlags = 0x400,
    kSampleComposition = 0x800,
};

bool isSync(std::uint32_t flags) {
    return (flags & kNonSyncFlag) == 0;
}

// Needs a loaded run. While its samples all last the default duration, no times are stored and the
// time is computed: with a start of 9000 and a duration of 3000, sample 2 is at 15000.
std::uint64_t sampleTime(const Mp4Track& track, std::size_t i) {
    const LoadedRun& run = track.run;
    return !run.timesKept ? track.runs[static_cast<std::size_t>(track.loadedRun)].start + i * track.defaults.duration
                          : run.decodeTimes[i];
}

// Durations are not stored for each sample: each is the distance to the next decode time. The last
// sample has no next one and reaches to the end of the run, known from indexing.
std::uint64_t sampleDuration(const Mp4Track& track, std::size_t i) {
    const LoadedRun& run = track.run;
    if (!run.timesKept)
        return track.defaults.duration;
    const RunRecord& record = track.runs[static_cast<std::size_t>(track.loadedRun)];
    const std::uint64_t next = i + 1 < run.count ? run.decodeTimes[i + 1] : record.start + record.duration;
    // The values are unsigned, so times that do not ascend would wrap to a huge duration; they
    // give 0 instead.
    return next > run.decodeTimes[i] ? next - run.decodeTimes[i] : 0;
}

/// When sample `i` of the loaded run is shown.
std::uint64_t shownTime(const Mp4Track& track, std::size_t i) {
    // The offsets may be fewer than the samples, since loadTrun extends them only for a `trun`
    // that lists them. A sample past their end has offset 0.
    const std::vector<std::int32_t>& offsets = track.run.compositionOffsets;
    const std::int32_t composition = track.isVideo() && i < offsets.size() ? offsets[i] : 0;
    // Offsets can be negative, so the sum is made in signed numbers and held at 0: decode time 500
    // with offset -800 is shown at 0.
    return static_cast<std::uint64_t>(
        std::max<std::int64_t>(static_cast<std::int64_t>(sampleTime(track, i)) + composition, 0));
}

std::uint32_t sampleSize(const Mp4Track& track, std::size_t i) {
    return track.run.sizesKept ? track.run.sizes[i] : track.defaults.size;
}

// Bytes that one sample takes in the `trun`: flags of 0x300 list a duration and a size, so 8. A
// result of 0 means that the samples share the defaults, whatever their count.
std::size_t trunFieldBytes(std::uint32_t flags) {
    std::size_t bytes = 0;
    for (const std::uint32_t field : {kSampleDuration, kSampleSize, kSampleFlags, kSampleComposition})
        bytes += (flags & field) ? 4 : 0;
    return bytes;
}

/// A run whose samples take no bytes of its box is checked against the input instead, together with the runs before it
/// in the same `traf` and, while a run is loaded, with those that the other tracks hold loaded: a thousand runs or
/// tracks that each fit alone could claim thousands of millions of samples. Those samples lie in the input side by
/// side, so their sizes, each counted as at least a byte, add up to no more than its length. Where the length is not
/// known, they are no more than an hour of pictures at 300 a second. A sample that the box lists takes four bytes of it
/// at least, so the box bounds those.
bool claimFitsInput(Mp4Demuxer& demuxer, std::uint32_t flags, std::uint32_t count, std::uint32_t defaultSize) {
    constexpr std::uint64_t kMostSamplesOfUnknownInput = 300 * 3600;
    if (trunFieldBytes(flags) != 0)
        return true;
    const bool lengthKnown = demuxer.length != kUnknownLength;
    const std::uint64_t most = lengthKnown ? demuxer.length : kMostSamplesOfUnknownInput;
    // Counted in bytes where the length is known and in samples where it is not; `most` and the
    // sums of claims are in the same unit.
    const std::uint64_t asked = lengthKnown ? std::uint64_t{count} * std::max<std::uint32_t>(defaultSize, 1) : count;
    // The inner minimum keeps the subtraction from wrapping once the claims reach the limit. With
    // a length of 1000 and 500 claimed already, 100 samples of 4 bytes fit; the next 400 bytes do
    // not, as only 100 are left.
    if (asked > most - std::min(most, demuxer.claimedBeside + demuxer.trafClaimed))
        return false;
    demuxer.trafClaimed += asked;
    return true;
}

// Adds one `trun` to the record of its run: its time span and, for video, when the first key frame
// is shown. No sample is stored. `in` must stand just behind the sample count.
QM2Result indexTrun(Mp4Track& track, const FragmentDefaults& defaults, ByteReader in, std::uint32_t flags,
                    std::uint32_t count) {
    RunRecord& run = track.runs.back();
    // With the key frame settled and no durations listed, the count alone tells the span: 50
    // samples of 1000 add 50000. Tracks other than video start with a key time of 0, so they take
    // this way unless durations are listed.
    if (!(flags & kSampleDuration) && run.firstKeyTime >= 0) {
        run.duration += std::uint64_t{defaults.duration} * count;
        return QM2_OK;
    }
    if (flags & kDataOffset)
        in.skip(4);
    const std::uint32_t firstFlags = (flags & kFirstSampleFlags) ? in.u32be() : defaults.flags;
    // Samples that list no field share the defaults, the first one's flags apart: past the second none can be the first
    // key frame, and the rest only add their durations. Visiting each would cost the number of runs of a `moof` times
    // the length of the input.
    const std::uint32_t visited = trunFieldBytes(flags) == 0 ? std::min<std::uint32_t>(count, 2) : count;
    for (std::uint32_t i = 0; i < visited && in.ok(); ++i) {
        const std::uint32_t duration = (flags & kSampleDuration) ? in.u32be() : defaults.duration;
        if (flags & kSampleSize)
            in.skip(4);
        std::uint32_t sampleFlags = (flags & kSampleFlags) ? in.u32be() : defaults.flags;
        // Replaces the listed flags only after they were read, so that the reader stays in step
        // with the fields.
        if (i == 0 && (flags & kFirstSampleFlags))
            sampleFlags = firstFlags;
        const auto composition = (flags & kSampleComposition) ? static_cast<std::int32_t>(in.u32be()) : 0;
        // Key frames are found by when they are shown, as in the sample tables.
        if (track.isVideo() && run.firstKeyTime < 0 && isSync(sampleFlags))
            run.firstKeyTime =
                std::max<std::int64_t>(static_cast<std::int64_t>(run.start + run.duration) + composition, 0);
        // Added last, because until here start plus duration is the decode time of this very
        // sample. In a run starting at 0 with samples of 1000, a key frame at index 2 with
        // composition 500 gets the time 2500.
        run.duration += duration;
    }
    // The samples not visited: of 100 that list nothing, the loop adds two durations and this line
    // the other 98. It adds 0 when all were visited.
    run.duration += std::uint64_t{defaults.duration} * (count - visited);
    return in.ok() ? QM2_OK : MP4_ERR_BAD_FILE;
}

// Appends the samples of one `trun` to the loaded run. It relies on the defaults that parseTfhd
// set in the same load and on `loadedRun` naming the run. Sample indexes go on across the `trun`
// boxes of a run.
QM2Result loadTrun(Mp4Track& track, ByteReader in, std::uint32_t flags, std::uint32_t count) {
    LoadedRun& run = track.run;
    const FragmentDefaults& defaults = track.defaults;
    // A stored data offset is signed and counts from the base: base 5000 with -200 gives 4800.
    // Without one, the first `trun` begins at the base and a later one right behind the last
    // sample loaded.
    std::uint64_t dataOffset = defaults.baseOffset;
    if (flags & kDataOffset) {
        const auto stored = static_cast<std::int32_t>(in.u32be());
        dataOffset = static_cast<std::uint64_t>(static_cast<std::int64_t>(defaults.baseOffset) + stored);
    } else if (!run.truns.empty() && run.count != 0) {
        dataOffset = run.offsets[run.count - 1] + sampleSize(track, run.count - 1);
    }
    const std::uint32_t firstFlags = (flags & kFirstSampleFlags) ? in.u32be() : 0;
    // The second number is one past the last sample: 10 samples added to a run of 30 span 30 to
    // 40.
    RunTrun trun{run.count, run.count + count, dataOffset, 0};
    const std::uint64_t runStart = track.runs[static_cast<std::size_t>(track.loadedRun)].start;

    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
        const std::uint32_t index = run.count;
        const std::uint32_t duration = (flags & kSampleDuration) ? in.u32be() : defaults.duration;
        const std::uint32_t size = (flags & kSampleSize) ? in.u32be() : defaults.size;
        const std::uint32_t sampleFlags = (flags & kSampleFlags) ? in.u32be() : defaults.flags;
        const std::int32_t composition = (flags & kSampleComposition) ? static_cast<std::int32_t>(in.u32be()) : 0;
        // Checked before anything is appended, so a sample cut short leaves no half entry and the
        // arrays stay in step with `count`.
        if (!in.ok())
            break;

        // The arrays exist from the first value that differs from the default, filled up to there.
        if (!run.timesKept && duration != defaults.duration) {
            run.timesKept = true;
            // With durations 1000, 1000, 1200, a default of 1000 and a start of 0, the third
            // sample fills in 0 and 1000 here, and its own 2000 is pushed below. Its longer
            // duration first shows in the time of the fourth.
            run.decodeTimes.resize(index);
            for (std::uint32_t k = 0; k < index; ++k)
                run.decodeTimes[k] = runStart + std::uint64_t{k} * defaults.duration;
        }
        if (run.timesKept)
            run.decodeTimes.push_back(index == 0 ? runStart : run.decodeTimes[index - 1] + run.lastDuration);
        // Must follow the push above, which needs the duration of the sample before. It is kept in
        // the run, so that the next `trun` can go on from it.
        run.lastDuration = duration;
        if (!run.sizesKept && size != defaults.size) {
            run.sizesKept = true;
            run.sizes.assign(index, defaults.size);
        }
        if (run.sizesKept)
            run.sizes.push_back(size);
        // The samples of a `trun` lie end to end, so only its first one takes the data offset. The
        // test is on `i` and not on `index`, as each `trun` may begin elsewhere.
        run.offsets.push_back(i == 0 ? dataOffset : run.offsets[index - 1] + sampleSize(track, index - 1));
        if (flags & kSampleComposition) {
            // Pads with zeros for samples of earlier `trun` boxes that listed no offset, so that
            // an offset stands at the index of its sample.
            run.compositionOffsets.resize(index);
            run.compositionOffsets.push_back(composition);
        }
        const bool sync = i == 0 && (flags & kFirstSampleFlags) ? isSync(firstFlags) : isSync(sampleFlags);
        if (track.isVideo() && sync)
            run.syncSamples.push_back(index);
        trun.totalSize += size;
        ++run.count;
    }
    run.truns.push_back(trun);
    return in.ok() ? QM2_OK : MP4_ERR_BAD_FILE;
}

// Reads the `traf` of run `k` again and parses it with `indexing` off, which makes parseTfhd set
// the track's defaults and parseTrun fill the arrays. The run held before is dropped, and reading
// restarts at sample 0.
QM2Result loadRun(Mp4Demuxer& demuxer, Mp4Track& track, std::size_t k) {
    track.run = {};
    // Set before parsing: parseTrun refuses to load without it, and loadTrun takes the start of
    // the run from it.
    track.loadedRun = static_cast<std::int64_t>(k);
    demuxer.indexing = false;
    const RunRecord record = track.runs[k];
    BoxHeader header;
    if (const QM2Result result = demuxer.readHeader(record.trafPosition, header); result != QM2_OK)
        return result;
    // The second test keeps the body size below from wrapping.
    if (header.type != box("traf") || header.size < header.headerSize)
        return MP4_ERR_BAD_FILE;
    Bytes body;
    if (const QM2Result result = demuxer.readBytes(header.size - header.headerSize, body); result != QM2_OK)
        return result;
    // parseTfhd uses this as the base of data offsets when the `tfhd` gives none, and other
    // fragments may have been indexed since.
    demuxer.moofStart = record.moofPosition;
    demuxer.loading = &track;
    demuxer.claimedBeside = 0;
    // The track's own claim is left out, as the run being loaded takes its place.
    for (const Mp4Track& other : demuxer.tracks)
        demuxer.claimedBeside += &other != &track ? other.run.claimed : 0;
    const QM2Result result = parseTraf(demuxer, {box("traf"), body, record.trafPosition + header.headerSize}, 1);
    // Kept with the run, so that loads for other tracks count it for as long as this run is held.
    track.run.claimed = demuxer.trafClaimed;
    // Back to 0, because indexing goes through the same check and holds no samples.
    demuxer.claimedBeside = 0;
    demuxer.loading = nullptr;
    track.loadedRun = static_cast<std::int64_t>(k); // A foreign traf at that place must not unload it.
    track.run.current = 0;
    // The index points at the key frame reached or next to come, and is -1 when the run has none.
    track.run.syncIndex = track.run.syncSamples.empty() ? -1 : 0;
    return result;
}

/// Indexes the next `moof` of the file.
QM2Result fetchNextFragment(Mp4Demuxer& demuxer) {
    std::uint64_t position = demuxer.nextFragment;
    if (position == 0 || (demuxer.length != kUnknownLength && position >= demuxer.length))
        return SOURCE_ERR_DATAEND;
    // Only indexMoof moves `nextFragment`. If the walk ends without a `moof` it is unchanged,
    // which the last line turns into the end of the data.
    const std::uint64_t before = demuxer.nextFragment;
    while (demuxer.length == kUnknownLength || position + 8 <= demuxer.length) {
        BoxHeader header;
        if (const QM2Result result = demuxer.readHeader(position, header); result != QM2_OK)
            return result;
        const std::uint64_t size = header.size;
        const QM2FourCC type = header.type;
        const std::uint64_t headerSize = header.headerSize;
        // A smaller size would wrap the subtraction below, and a size of 0 would keep the walk in
        // one place.
        if (size < headerSize)
            return SOURCE_ERR_DATAEND;
        if (type == box("moof")) {
            Bytes body;
            if (const QM2Result result = demuxer.readBytes(size - headerSize, body); result != QM2_OK)
                return result;
            if (const QM2Result result = indexMoof(demuxer, {type, body, position + headerSize}); result != QM2_OK)
                return result;
            break;
        }
        position += size;
    }
    return demuxer.nextFragment > before ? QM2_OK : SOURCE_ERR_DATAEND;
}

/// Loads the run that holds decode time `t`.
QM2Result findRun(Mp4Demuxer& demuxer, Mp4Track& track, std::uint64_t t) {
    if (demuxer.nextFragment == 0 && track.runs.empty())
        return SOURCE_ERR_DATAEND;
    while (track.runs.empty()) {
        if (const QM2Result result = fetchNextFragment(demuxer); result != QM2_OK)
            return result;
    }
    // Reading mostly goes forward, so the search starts at the loaded run rather than at the
    // first.
    std::size_t k = track.loadedRun >= 0 ? static_cast<std::size_t>(track.loadedRun) : 0;
    // Also passes runs of no duration. A fragment fetched may add no run to this track; the loop
    // then fetches another, until the time is covered or fetching fails.
    while (t >= track.runs[k].start + track.runs[k].duration) {
        if (k + 1 < track.runs.size()) {
            ++k;
        } else if (const QM2Result result = fetchNextFragment(demuxer); result != QM2_OK) {
            return result;
        }
    }
    while (k > 0 && t < track.runs[k].start)
        --k;
    if (static_cast<std::int64_t>(k) != track.loadedRun)
        return loadRun(demuxer, track, k);
    return QM2_OK;
}

/// Finds the run for the cursor, passing over runs that hold no sample.
QM2Result findCurrentSample(Mp4Demuxer& demuxer, Mp4Track& track) {
    for (int passed = 0; passed < kEmptyRunsPassed; ++passed) {
        if (const QM2Result result = findRun(demuxer, track, track.cursor.decodeTime); result != QM2_OK)
            return result;
        // findRun goes by time alone, so the run it settles on may have no sample left to read.
        if (track.run.current < static_cast<std::int64_t>(track.run.count))
            return QM2_OK;
        const RunRecord& record = track.runs[static_cast<std::size_t>(track.loadedRun)];
        // Moves to the end of the run and by at least 1, so that the next round cannot ask for the
        // same time again.
        track.cursor.decodeTime = std::max(track.cursor.decodeTime + 1, record.start + record.duration);
    }
    return SOURCE_ERR_DATAEND;
}

// Makes `sample` the next to be read in the loaded run and brings the key frame index and the
// cursor in line with it. With key frames at 0, 30 and 60, sample 45 gives index 1. The early stop
// relies on `syncSamples` ascending, as loadTrun builds it.
void placeInRun(Mp4Track& track, std::size_t sample) {
    LoadedRun& run = track.run;
    run.current = static_cast<std::int64_t>(sample);
    run.syncIndex = -1;
    for (std::size_t i = 0; i < run.syncSamples.size() && run.syncSamples[i] <= sample; ++i)
        run.syncIndex = static_cast<std::int64_t>(i);
    // Ahead of the first key frame the index already points at it: with key frames at 10 and 40,
    // sample 4 gives index 0, and readFragment marks a key frame only on reaching sample 10.
    if (run.syncIndex < 0 && !run.syncSamples.empty())
        run.syncIndex = 0;
    track.cursor.decodeTime = sampleTime(track, sample);
}

/// Moves `k` to the first run from there on, indexing as needed, whose first key frame is known and at or after `t`.
/// Without one, why not: the file ends, or the bytes of its next fragment are not in yet.
QM2Result runWithKeyAfter(Mp4Demuxer& demuxer, Mp4Track& track, std::size_t& k, std::uint64_t t) {
    for (;; ++k) {
        // A loop, since a fragment without a `traf` of this track adds no run.
        while (k >= track.runs.size()) {
            if (const QM2Result result = fetchNextFragment(demuxer); result != QM2_OK)
                return result == QERR_HTTP_DATA_NOT_READY ? result : SOURCE_ERR_DATAEND;
        }
        const RunRecord& run = track.runs[k];
        // The first key time is -1 while a run has no known key frame, so it must be tested before
        // the cast. With `t` at 0, the first run that has a key frame will do.
        if (run.firstKeyTime >= 0 && static_cast<std::uint64_t>(run.firstKeyTime) >= t)
            return QM2_OK;
    }
}

} // namespace

// Returns null for an id that no track has; parseTfhd then passes over the boxes of that `traf`.
Mp4Track* Mp4Demuxer::trackByStoredId(std::uint32_t storedId) {
    for (Mp4Track& candidate : tracks) {
        if (candidate.storedId == storedId)
            return &candidate;
    }
    return nullptr;
}

// Collects the defaults that parseTfhd starts from. An entry cut short is dropped without failing
// the file.
QM2Result parseTrex(Mp4Demuxer& demuxer, ByteReader in) {
    in.skip(4);
    TrexEntry entry;
    entry.trackId = in.u32be();
    entry.descriptionIndex = in.u32be();
    entry.duration = in.u32be();
    entry.size = in.u32be();
    entry.flags = in.u32be();
    if (in.ok())
        demuxer.trex.push_back(entry);
    return QM2_OK;
}

// Picks the track for the `trun` boxes that follow and works out their defaults: first those of
// the `trex`, then whatever this box overrides. When indexing it also opens a new run; when
// loading it only sets the defaults of the track.
QM2Result parseTfhd(Mp4Demuxer& demuxer, ByteReader in) {
    const std::uint32_t flags = in.u32be() & 0xFFFFFF;
    const std::uint32_t storedId = in.u32be();
    // Fragments name tracks by the track_ID of their `tkhd`, whatever the order of the `trak` boxes.
    Mp4Track* track = demuxer.trackByStoredId(storedId);
    // A run is loaded for its own track alone: the boxes of another track in its `traf` must neither add to the run
    // that track has loaded, again at each load, nor change its defaults.
    if (!demuxer.indexing && track != demuxer.loading)
        track = nullptr;
    demuxer.trafTrack = track;
    if (!track || !in.ok())
        return QM2_OK;
    FragmentDefaults values;
    // There is no early exit, so of several entries for one track the last counts.
    for (const TrexEntry& entry : demuxer.trex) {
        if (entry.trackId == storedId)
            values = {0, entry.descriptionIndex, entry.duration, entry.size, entry.flags};
    }
    values.baseOffset = demuxer.moofStart;
    if (flags & kBaseDataOffset) {
        const std::uint64_t base = in.u64be();
        // A base of 4 GiB or more is refused as unsupported.
        if (base >> 32)
            return QERR_UNSUPPORTED;
        values.baseOffset = base;
    }
    if (flags & kDescriptionIndex)
        values.descriptionIndex = in.u32be();
    if (flags & kDefaultDuration)
        values.duration = in.u32be();
    if (flags & kDefaultSize)
        values.size = in.u32be();
    if (flags & kDefaultFlags)
        values.flags = in.u32be();
    if (!in.ok())
        return MP4_ERR_BAD_FILE;

    // The run being loaded has its record already; adding another would repeat it in the index.
    if (!demuxer.indexing) {
        track->defaults = values;
        return QM2_OK;
    }
    // Kept apart from the track's defaults, which the loaded run still uses for times and sizes
    // while later fragments are indexed.
    demuxer.scratch = values;
    // A run starts where the track's last one ends: after runs of 3000 and 2000, the third starts
    // at 5000. The runs therefore follow each other in time without gaps, which findRun relies on.
    RunRecord run{demuxer.trafStart, demuxer.moofStart};
    if (!track->runs.empty())
        run.start = track->runs.back().start + track->runs.back().duration;
    // Only video has to look for a key frame; for other tracks 0 marks the matter as settled.
    run.firstKeyTime = track->isVideo() ? -1 : 0;
    track->runs.push_back(run);
    return QM2_OK;
}

// Checks the sample count against the box and the input before any sample is visited, then hands
// over to indexTrun or loadTrun. A `trun` without a chosen track is passed over.
QM2Result parseTrun(Mp4Demuxer& demuxer, ByteReader in) {
    Mp4Track* track = demuxer.trafTrack;
    if (!track)
        return QM2_OK;
    const std::uint32_t flags = in.u32be() & 0xFFFFFF;
    const std::uint32_t count = in.u32be();
    const std::size_t fixed = ((flags & kDataOffset) ? 4 : 0) + ((flags & kFirstSampleFlags) ? 4 : 0);
    // The fixed fields are tested first, so that the subtraction cannot wrap, and the product is
    // made in 64 bits: 1000 samples with 8 bytes each need 8000 bytes behind the fixed fields.
    if (!in.ok() || in.remaining() < fixed || std::uint64_t{count} * trunFieldBytes(flags) > in.remaining() - fixed)
        return MP4_ERR_BAD_FILE;
    const std::uint32_t defaultSize = demuxer.indexing ? demuxer.scratch.size : track->defaults.size;
    if (!claimFitsInput(demuxer, flags, count, defaultSize))
        return MP4_ERR_BAD_FILE;
    if (demuxer.indexing)
        return track->runs.empty() ? QERR_UNSUPPORTED : indexTrun(*track, demuxer.scratch, in, flags, count);
    if (track->loadedRun < 0)
        return QERR_UNSUPPORTED;
    return loadTrun(*track, in, flags, count);
}

// Serves both indexing and loading; the parsers it calls tell them apart by `indexing`. The boxes
// are taken in file order, so a `tfhd` affects only the `trun` boxes behind it.
QM2Result parseTraf(Mp4Demuxer& demuxer, const Box& traf, std::uint32_t depth) {
    if (depth > kMaxBoxDepth)
        return MP4_ERR_BAD_FILE;
    demuxer.trafStart = traf.bodyPosition - 8;
    // Cleared so that a `trun` ahead of any `tfhd` does not go to the track of the `traf` before.
    demuxer.trafTrack = nullptr;
    demuxer.trafClaimed = 0;
    BoxWalker walker(traf.body, traf.bodyPosition);
    for (Box child; walker.next(child);) {
        QM2Result result = QM2_OK;
        if (child.type == box("tfhd"))
            result = parseTfhd(demuxer, ByteReader(child.body));
        else if (child.type == box("trun"))
            result = parseTrun(demuxer, ByteReader(child.body));
        else if (child.type == box("uuid"))
            result = parseUuid(demuxer, demuxer.trafTrack, ByteReader(child.body));
        if (result != QM2_OK)
            return result;
    }
    demuxer.trafTrack = nullptr;
    return QM2_OK;
}

// Adds the runs of all its `traf` boxes to their tracks, then moves `nextFragment` past the media
// data, so that the next fetch starts there.
QM2Result indexMoof(Mp4Demuxer& demuxer, const Box& moof) {
    demuxer.moofStart = moof.bodyPosition - 8;
    demuxer.indexing = true;
    // Set before parsing, so that a `moof` that fails is not indexed a second time. The size of
    // the body is enough for this, whatever its boxes hold.
    demuxer.nextFragment = moof.bodyPosition + moof.body.size();
    BoxWalker walker(moof.body, moof.bodyPosition);
    QM2Result result = QM2_OK;
    for (Box child; result == QM2_OK && walker.next(child);) {
        if (child.type == box("traf"))
            result = parseTraf(demuxer, child, 1);
    }
    // Switched off before the result is looked at, so that a failure does not leave it on for the
    // next load.
    demuxer.indexing = false;
    if (result != QM2_OK)
        return result;
    // Up to the end of the `mdat` that belongs to it.
    while (demuxer.length == kUnknownLength || demuxer.nextFragment + 8 <= demuxer.length) {
        BoxHeader header;
        // Not an error: the runs are indexed already, and fetchNextFragment steps over whatever is
        // left before the next `moof`.
        if (demuxer.readHeader(demuxer.nextFragment, header) != QM2_OK || header.size < header.headerSize)
            break;
        const std::uint64_t size = header.size;
        const QM2FourCC type = header.type;
        demuxer.nextFragment += size;
        if (type == box("mdat"))
            break;
    }
    return QM2_OK;
}

// Tells where the next sample lies without reading it. It may still load another run and move the
// cursor past runs with nothing to read.
QM2Result fragmentSampleOffset(Mp4Demuxer& demuxer, Mp4Track& track, std::uint64_t& offset) {
    if (const QM2Result result = findCurrentSample(demuxer, track); result != QM2_OK)
        return result;
    offset = track.run.offsets[static_cast<std::size_t>(track.run.current)];
    return QM2_OK;
}

// Reads the sample at the cursor and then moves on by one. The cursor and the current sample
// change only after the bytes were read, so after a failure the same sample can be asked for
// again.
QM2Result readFragment(Mp4Demuxer& demuxer, Mp4Track& track, std::span<std::uint8_t> buffer, SpliterFrameInfo& frame) {
    if (const QM2Result result = findCurrentSample(demuxer, track); result != QM2_OK)
        return result;
    LoadedRun& run = track.run;
    const auto i = static_cast<std::size_t>(run.current);
    const std::uint64_t decodeTime = sampleTime(track, i);
    const std::uint64_t duration = sampleDuration(track, i);
    const bool convert = (track.codec == fourcc::kH264 || track.codec == fourcc::kHevc) && !track.keepLengthPrefixes;
    // The key frame index may point at a sample still to come, so it has to match the one being
    // read.
    frame.dwSync =
        track.isVideo() && run.syncIndex >= 0 && run.syncSamples[static_cast<std::size_t>(run.syncIndex)] == i;
    if (const QM2Result result = readSampleBytes(demuxer, track, run.offsets[i], sampleSize(track, i), convert, buffer,
                                                 frame, track.defaults.descriptionIndex);
        result != QM2_OK)
        return result;
    const std::int32_t composition =
        track.isVideo() && i < run.compositionOffsets.size() ? run.compositionOffsets[i] : 0;
    if (track.isText()) {
        frame.dwStartTime = toMs(mapThroughEdits(track, decodeTime, demuxer.movieTimescale), track.timescale);
        frame.dwTimeSpan = toMs(duration, track.timescale);
    } else {
        const std::int64_t shown = std::max<std::int64_t>(static_cast<std::int64_t>(decodeTime) + composition, 0);
        frame.dwStartTime = toMs(static_cast<std::uint64_t>(shown), track.timescale);
        // The difference of two converted times, not the converted duration, so that rounding does
        // not add up: from time 0, three samples of 100 at a timescale of 3000 total 100 ms, where
        // 33 ms each would give 99.
        frame.dwTimeSpan = toMs(decodeTime + duration, track.timescale) - toMs(decodeTime, track.timescale);
    }
    track.cursor.decodeTime = decodeTime + duration;
    ++run.current;
    // Moves on only when the new current sample is the next key frame, which keeps the rule set by
    // placeInRun.
    if (track.isVideo() && run.syncIndex + 1 < static_cast<std::int64_t>(run.syncSamples.size()) &&
        run.current == run.syncSamples[static_cast<std::size_t>(run.syncIndex + 1)])
        ++run.syncIndex;
    return QM2_OK;
}

// Tracks other than video go to the last sample at or before the target. Video picks a run by its
// first key time, loads it and picks a key frame in it by when it is shown. `landed` is a decode
// time in either case.
QM2Result seekFragments(Mp4Demuxer& demuxer, Mp4Track& track, std::uint64_t target, std::uint32_t mode,
                        std::uint64_t& landed) {
    if (!track.isVideo()) {
        if (const QM2Result result = findRun(demuxer, track, target); result != QM2_OK)
            return result;
        std::size_t sample = 0;
        for (std::size_t i = 0; i < track.run.count && sampleTime(track, i) <= target; ++i)
            sample = i;
        placeInRun(track, sample);
        landed = track.cursor.decodeTime;
        return QM2_OK;
    }
    std::size_t k = track.loadedRun >= 0 ? static_cast<std::size_t>(track.loadedRun) : 0;
    // Goes forward until a run's first key frame is at or after the target, so that the runs
    // before it are all indexed for the search backwards.
    if (const QM2Result result = runWithKeyAfter(demuxer, track, k, target); result != QM2_OK) {
        // Beyond the runs indexed, only fragments still to come can hold the key frame: the seek waits for them.
        if (track.runs.empty() || target >= track.runs.back().start + track.runs.back().duration)
            return result;
        k = track.runs.size() - 1;
    }
    // Goes back to the nearest run whose first key frame is not after the target. With first key
    // times 0, 5000 and 10000 and target 7000, the search above stops at the third run and this
    // one at the second.
    std::int64_t found = static_cast<std::int64_t>(k);
    while (found >= 0 &&
           !(track.runs[static_cast<std::size_t>(found)].firstKeyTime >= 0 &&
             static_cast<std::uint64_t>(track.runs[static_cast<std::size_t>(found)].firstKeyTime) <= target))
        --found;
    if (found < 0) {
        // No key frame comes early enough, so seeking before goes to the very first sample, key
        // frame or not. Other modes take the first run and choose in it below.
        if (mode == kSeekBefore) {
            if (const QM2Result result = loadRun(demuxer, track, 0); result != QM2_OK)
                return result;
            track.run.syncIndex = -1;
            track.cursor.decodeTime = 0;
            landed = 0;
            return QM2_OK;
        }
        found = 0;
    }
    if (const QM2Result result = loadRun(demuxer, track, static_cast<std::size_t>(found)); result != QM2_OK)
        return result;
    const LoadedRun& run = track.run;
    // The first key frame stands unless a later one is shown by the target too. A run without key
    // frames gives sample 0.
    std::size_t chosen = run.syncSamples.empty() ? 0 : run.syncSamples.front();
    for (const std::uint32_t sync : run.syncSamples) {
        if (shownTime(track, sync) <= target)
            chosen = sync;
    }
    // The key frame found is too early for this mode, so the next one in the run is taken, or else
    // the first of a later run. If there is none, the earlier one stays.
    if (mode == kSeekAfter && shownTime(track, chosen) < target) {
        const auto later = std::ranges::find_if(run.syncSamples, [&](std::uint32_t s) { return s > chosen; });
        if (later != run.syncSamples.end()) {
            chosen = *later;
        } else if (std::size_t next = static_cast<std::size_t>(found) + 1;
                   runWithKeyAfter(demuxer, track, next, 0) == QM2_OK) {
            if (const QM2Result result = loadRun(demuxer, track, next); result != QM2_OK)
                return result;
            chosen = track.run.syncSamples.empty() ? 0 : track.run.syncSamples.front();
        }
    }
    placeInRun(track, chosen);
    landed = track.cursor.decodeTime;
    return QM2_OK;
}

// Moves the cursor to the next key frame and gives its decode time. The current sample itself does
// not count: with key frames at 0 and 30, a call at sample 0 goes to 30, and a call at 30 looks in
// later runs.
QM2Result nextFragmentKeyFrame(Mp4Demuxer& demuxer, Mp4Track& track, std::uint64_t& time) {
    if (const QM2Result result = findCurrentSample(demuxer, track); result != QM2_OK)
        return result;
    const LoadedRun& run = track.run;
    for (const std::uint32_t sync : run.syncSamples) {
        if (sync > run.current) {
            placeInRun(track, sync);
            time = track.cursor.decodeTime;
            return QM2_OK;
        }
    }
    std::size_t next = static_cast<std::size_t>(track.loadedRun) + 1;
    // Here a next fragment that is not in yet is reported as the end of the data too.
    if (runWithKeyAfter(demuxer, track, next, 0) != QM2_OK)
        return SOURCE_ERR_DATAEND;
    if (const QM2Result result = loadRun(demuxer, track, next); result != QM2_OK)
        return result;
    if (track.run.syncSamples.empty())
        return SOURCE_ERR_DATAEND;
    placeInRun(track, track.run.syncSamples.front());
    time = track.cursor.decodeTime;
    return QM2_OK;
}

} // namespace intake::mp4
