// The function table of the MP4 demultiplexer and what needs no reading of samples: probing, opening, closing, the
// track list, track information and the configuration queries.
#include "Mp4Demuxer.h"

#include <algorithm>
#include <new>

namespace intake::mp4 {
namespace {

// Largest block readBytes accepts, 256 MiB inclusive. The limit is tested before the buffer is
// resized, so a size claimed by the input cannot demand more memory than this.
constexpr std::uint64_t kMaxRead = 256ull << 20;
constexpr std::uint32_t kFragmentTextSampleSize = 2048;
constexpr std::uint32_t kFragmentAudioSampleSize = 16384;
constexpr std::uint32_t kFrameSizeMargin = 1024;

/// A rate worked out from a file's own counts, which may claim anything.
std::uint32_t clampedRate(double value) {
    // The limit is tested before the cast because converting a double that does not fit into 32
    // bits is undefined behaviour in C++. Rates at or above the limit come out as UINT32_MAX.
    return value >= static_cast<double>(UINT32_MAX) ? UINT32_MAX : static_cast<std::uint32_t>(value);
}

// Common entry check for the configuration queries. On success it overwrites the caller's size
// with the exact record size and sets the result to QM2_OK, which later steps may replace with an
// error. On failure it returns null and leaves the size as it was. The record is cast, not copied,
// so the caller must pass memory that really holds a Record.
template <class Record>
Record* recordOf(void* record, std::uint32_t* size, QM2Result& result) {
    if (!record || !size) {
        result = QM2_ERR_INVALID_PARAM;
        return nullptr;
    }
    // A buffer larger than the record is accepted; only a smaller one is refused.
    if (*size < sizeof(Record)) {
        result = QERR_BUFFER_OVERFLOW;
        return nullptr;
    }
    *size = sizeof(Record);
    result = QM2_OK;
    return static_cast<Record*>(record);
}

// Takes the pointer by reference so that the caller's own handle becomes null too. In open this
// means a later call starts with a new demultiplexer and not with freed memory.
void freeHandle(Mp4Demuxer*& demuxer) {
    delete demuxer;
    demuxer = nullptr;
}

// ---- The table ----

QM2Result probe(const std::uint8_t* bytes, std::uint32_t* count) {
    // On entry the count is the number of bytes available. It is changed only when the answer is
    // QERR_BUFFER_UNDERFLOW, and then holds the number needed for the next attempt.
    if (!bytes || !count)
        return QM2_ERR_INVALID_PARAM;
    // The reads below are not checked one by one. Input shorter than a box header is caught by the
    // ok() test before the type is judged.
    ByteReader in(ByteView(bytes, *count));
    std::uint32_t size = in.u32be();
    QM2FourCC type = in.u32be();
    if (type == box("skip")) {
        // A size below 8 cannot cover its own header, and the upper bound keeps size + 8 from
        // wrapping in 32 bits when it is written to the count.
        if (size < 8 || size > UINT32_MAX - 8)
            return QERR_UNSUPPORTED; // No count of more bytes could hold the box behind it.
        // The box after the skip box must be visible as far as its 8-byte header. With a skip box
        // of 100 bytes and 64 bytes given, the count becomes 108 and the caller is asked to come
        // back with that much.
        if (std::uint64_t{*count} < std::uint64_t{size} + 8) {
            *count = size + 8;
            return QERR_BUFFER_UNDERFLOW;
        }
        // The stored size includes the 8 header bytes that have already been read, so only the
        // rest is skipped.
        in.skip(size - 8);
        size = in.u32be();
        type = in.u32be();
    }
    if (!in.ok())
        return QERR_UNSUPPORTED;
    return type == box("ftyp") || type == box("moov") || type == box("mdat") ? QM2_OK : QERR_UNSUPPORTED;
}

// Walks the top-level headers, without reading bodies, to learn whether moov or mdat comes first.
// The first output is 1 for moov and 0 for mdat; the second is a byte count. The temporary
// demultiplexer serves only for its input helpers, and the input's position is not put back
// afterwards.
QM2Result getHeaderInfo(const SpliterIoCallbacks* io, std::uint32_t out[2]) {
    if (!io || !io->io || !out)
        return QM2_ERR_INVALID_PARAM;
    Mp4Demuxer demuxer;
    demuxer.io = *io;
    const std::int64_t end = io->io->EndPosition();
    // An end position of zero or below is taken as an unknown length, not as an empty input.
    demuxer.length = end > 0 ? static_cast<std::uint64_t>(end) : kUnknownLength;
    BoxHeader header;
    if (const QM2Result result = demuxer.readHeader(0, header); result != QM2_OK)
        return result;
    if (header.type != box("ftyp"))
        return MP4_ERR_BAD_FILE;
    // A stored ftyp size of 0 leads back to position 0, where the same header is read again and
    // then refused by the size test in the loop.
    std::uint64_t position = header.size;
    for (;;) {
        // Without a known length the walk has no end to check against, so it gives up here, after
        // the ftyp header but before any further one.
        if (demuxer.length == kUnknownLength || position + 8 > demuxer.length)
            return MP4_ERR_BAD_FILE;
        if (const QM2Result result = demuxer.readHeader(position, header); result != QM2_OK)
            return result;
        const std::uint64_t size = header.size;
        const QM2FourCC type = header.type;
        // A box must at least cover its header, or the walk would not move on. This comes before
        // the type tests, so a moov or mdat with a stored size of 0 is refused as well.
        if (size < header.headerSize)
            return MP4_ERR_BAD_FILE;
        if (type == box("moov")) {
            out[0] = 1;
            // The end of moov is rounded down to a whole KiB and 10 KiB are added. For a moov of
            // 5000 bytes at position 32 the end is 5032, which rounds down to 4096 and gives
            // 14336.
            out[1] = static_cast<std::uint32_t>((position + size) / 1024 * 1024 + 10240);
            return QM2_OK;
        }
        if (type == box("mdat")) {
            out[0] = 0;
            out[1] = static_cast<std::uint32_t>(demuxer.length);
            return QM2_OK;
        }
        position += size;
    }
}

// May be called repeatedly with the same handle while input is still arriving. Each call goes on
// with the top-level walk until moov is parsed, then prepares the tracks. After an error the
// caller must look at the handle: null means it was freed here, anything else still belongs to the
// caller, who can retry or close it.
QM2Result open(const SpliterIoCallbacks* io, std::uint32_t openType, Mp4Demuxer** handle) {
    if (!io || !io->io || !handle || (openType != kOpenAllTracks && openType != kOpenVideoOnly))
        return QM2_ERR_INVALID_PARAM;
    // Only a null handle creates a demultiplexer. The open type and the local flag are fixed at
    // that moment; on a continued open the type argument is validated but otherwise ignored.
    if (!*handle) {
        *handle = new (std::nothrow) Mp4Demuxer;
        if (!*handle)
            return QERR_NO_MEMORY;
        (*handle)->local = io->mode == SpliterIoCallbacks::Mode::LocalFile;
        (*handle)->openType = openType;
    }
    Mp4Demuxer*& demuxer = *handle;
    // The callbacks and the length are taken once, so a continued open keeps using those of the
    // first call.
    if (!demuxer->opened) {
        demuxer->io = *io;
        const std::int64_t end = io->io->EndPosition();
        demuxer->length = end > 0 ? static_cast<std::uint64_t>(end) : kUnknownLength;
        demuxer->opened = true;
    }
    if (!demuxer->moovParsed) {
        const QM2Result result = walkTopLevel(*demuxer);
        // If data runs out before any mdat was seen, the attempt is dropped entirely: the input
        // goes back to the start, the handle is freed, and the caller begins again with more data.
        // Once mdat has been seen, the handle of a non-local input survives and the not-ready
        // result is passed on.
        if (result == QERR_HTTP_DATA_NOT_READY && !demuxer->mdatSeen) {
            demuxer->seek(0);
            freeHandle(demuxer);
            return QERR_BUFFER_UNDERFLOW;
        }
        if (result != QM2_OK) {
            // For a local file every failure is final. For other inputs only a bad or unsupported
            // file and lack of memory are; after other results the handle stays alive for another
            // call.
            if (demuxer->local || result == MP4_ERR_BAD_FILE || result == QERR_UNSUPPORTED || result == QERR_NO_MEMORY)
                freeHandle(demuxer);
            return result;
        }
    }
    if (demuxer->tracks.empty()) {
        freeHandle(demuxer);
        return MP4_ERR_BAD_FILE;
    }
    for (Mp4Track& track : demuxer->tracks) {
        if (demuxer->openType == kOpenVideoOnly && !track.isVideo())
            continue;
        // A fragmented file takes its samples from fragments, so its tracks may lack a
        // sample-to-chunk table.
        const bool hasSamples = demuxer->fragmented || !track.stsc.empty();
        // A track that cannot be used stays in the list with kHandlerNone, because ids are
        // positions and removing it would renumber the tracks behind it. Seeking it then gives
        // QERR_UNSUPPORTED, and reading it reports the end of data.
        if (!hasSamples || computeSyncTimes(track) != QM2_OK)
            track.handler = kHandlerNone;
        else
            track.cursor = {};
    }
    return QM2_OK;
}

QM2Result enumTrack(Mp4Demuxer* demuxer, SpliterTrackList* list) {
    if (!demuxer || !list)
        return QM2_ERR_INVALID_PARAM;
    // The list handed out points into the handle. It is rebuilt on each call, so entries from an
    // earlier call must not be used after the next one or after close.
    demuxer->trackList.clear();
    for (const Mp4Track& track : demuxer->tracks)
        demuxer->trackList.push_back({track.id, track.handler});
    list->count = static_cast<std::uint32_t>(demuxer->trackList.size());
    list->entries = demuxer->trackList.empty() ? nullptr : demuxer->trackList.data();
    return QM2_OK;
}

QM2Result close(Mp4Demuxer* demuxer) {
    if (!demuxer)
        return QM2_ERR_INVALID_PARAM;
    // This also ends the life of what the queries handed out as pointers, such as the track list,
    // decoder configuration, key-frame table and asset texts.
    delete demuxer;
    return QM2_OK;
}

QM2Result seek(Mp4Demuxer* demuxer, std::uint32_t id, std::uint32_t* timeMs, std::uint32_t mode) {
    Mp4Track* track = demuxer ? demuxer->track(id) : nullptr;
    if (!track || !timeMs)
        return QM2_ERR_INVALID_PARAM;
    if (track->handler == kHandlerNone)
        return QERR_UNSUPPORTED;
    const QM2Result result = seekTrack(*demuxer, *track, *timeMs, mode);
    // After a seek beyond the end, the cursor is set to the end of the track so that its time
    // agrees with the result. PCM-like sound keeps its cursor time in milliseconds, other tracks
    // in timescale units, hence the two forms.
    if (result == SOURCE_ERR_DATAEND)
        track->cursor.decodeTime = track->isPcmLike() ? track->durationMs() : track->duration;
    return result;
}

QM2Result reset(Mp4Demuxer* demuxer) {
    if (!demuxer)
        return QM2_ERR_INVALID_PARAM;
    // Results are ignored on purpose of the loop: a track with kHandlerNone refuses the seek, and
    // the remaining ones must still be rewound. The time is declared anew for each track because
    // seek takes it by pointer and may change it.
    for (std::uint32_t id = 1; id <= demuxer->tracks.size(); ++id) {
        std::uint32_t zero = 0;
        seek(demuxer, id, &zero, kSeekBefore);
    }
    return QM2_OK;
}

QM2Result getTrackInfo(Mp4Demuxer* demuxer, std::uint32_t id, void* record, std::uint32_t size) {
    Mp4Track* track = demuxer ? demuxer->track(id) : nullptr;
    if (!track || track->timescale == 0 || !record)
        return QM2_ERR_INVALID_PARAM;
    // The reported duration of a fragmented file is the movie's, whereas the frame rate and the
    // estimated bitrate below use the track's own duration.
    const std::uint32_t durationMs = demuxer->fragmented ? demuxer->movieDurationMs : track->durationMs();
    if (track->isVideo()) {
        if (size < sizeof(SpliterVideoInfo))
            return QERR_BUFFER_OVERFLOW;
        auto& info = *static_cast<SpliterVideoInfo*>(record);
        info.codec = track->codec;
        info.bitrate = track->averageBitrate;
        const std::uint32_t trackMs = track->durationMs();
        // Without a video entry or with a duration of 0 ms the frame rate field is not written,
        // and the bitrate stays the stored average.
        if (track->video && trackMs != 0) {
            // Converting to double first keeps the product from overflowing 32 bits. One frame a
            // sample, 300 samples and 10000 ms give 30 frames a second.
            info.frameRate = static_cast<float>(static_cast<double>(track->video->frameCount) * track->sampleCount *
                                                1000.0 / trackMs);
            if (info.bitrate == 0)
                info.bitrate = clampedRate(static_cast<double>(track->totalSize) * 8000.0 / trackMs);
        }
        info.width = track->video ? track->video->width : 0;
        info.height = track->video ? track->video->height : 0;
        // Fragmented files get an estimate of one and a half bytes a pixel: 640 by 480 gives
        // 460800 + 1024 = 461824. Otherwise the largest sample counts: 1000 bytes give 2024, and a
        // 2-byte length prefix then adds 1000 * 2 / 2 for 3024.
        info.maxFrameSize = demuxer->fragmented ? info.width * info.height * 3 / 2 + kFrameSizeMargin
                                                : track->maxSampleSize + kFrameSizeMargin;
        // A length prefix shorter than a start code makes the frame grow by the difference.
        if (track->nalLengthSize < 4 && !demuxer->fragmented)
            info.maxFrameSize += track->maxSampleSize * (4 - track->nalLengthSize) / 2;
        info.durationMs = durationMs;
    } else if (track->isSound()) {
        if (size < sizeof(SpliterAudioInfo))
            return QERR_BUFFER_OVERFLOW;
        auto& info = *static_cast<SpliterAudioInfo*>(record);
        info.codec = track->codec;
        // The maximum bitrate stands in only when the average is 0 and an audio entry exists to
        // have supplied it.
        info.bitrate = track->averageBitrate != 0 || !track->audio ? track->averageBitrate : track->maxBitrate;
        info.zero = 0;
        const auto config = static_cast<std::uint32_t>(track->decoderConfig.size());
        // The size of the decoder configuration is added to that of the sample, so a caller's
        // buffer sized by this field has room for both.
        info.maxSampleSize = demuxer->fragmented ? config + kFragmentAudioSampleSize : track->maxSampleSize + config;
        info.durationMs = durationMs;
        if (track->audio) {
            info.channels = track->audio->channels;
            info.bitsPerSample = track->audio->bitsPerSample;
            info.sampleRate = track->audio->sampleRate;
        }
    } else if (track->isText()) {
        if (size < sizeof(SpliterTextInfo))
            return QERR_BUFFER_OVERFLOW;
        auto& info = *static_cast<SpliterTextInfo*>(record);
        // The offsets are signed in the matrix; a negative one is passed on as its 32-bit
        // two's-complement pattern.
        info.left = static_cast<std::uint32_t>(track->matrix[4]);
        info.right = info.left + track->width;
        info.top = static_cast<std::uint32_t>(track->matrix[5]);
        info.bottom = info.top + track->height;
        info.language = track->language;
        info.maxSampleSize = demuxer->fragmented ? kFragmentTextSampleSize : track->maxSampleSize;
        info.durationMs = durationMs;
    }
    // A track that is neither video, sound nor text also ends here with QM2_OK, and its record is
    // left exactly as the caller passed it.
    return QM2_OK;
}

QM2Result readFrameEntry(Mp4Demuxer* demuxer, std::uint32_t id, std::uint8_t* buffer, std::uint32_t size,
                         SpliterFrameInfo* frame) {
    Mp4Track* track = demuxer ? demuxer->track(id) : nullptr;
    if (!track || !buffer || !frame)
        return QM2_ERR_INVALID_PARAM;
    // An unusable track looks finished rather than broken, so a caller looping over tracks until
    // each ends needs no special case.
    if (track->handler == kHandlerNone)
        return SOURCE_ERR_DATAEND;
    return readFrame(*demuxer, *track, std::span(buffer, size), *frame);
}

QM2Result readPacketEntry(Mp4Demuxer* demuxer, std::uint32_t* id, std::uint8_t* buffer, std::uint32_t size,
                          SpliterFrameInfo* frame) {
    if (!demuxer || !id || !buffer || !frame)
        return QM2_ERR_INVALID_PARAM;
    return readPacket(*demuxer, *id, std::span(buffer, size), *frame);
}

std::uint32_t isSeekableEntry(Mp4Demuxer* demuxer, std::uint32_t id) {
    const Mp4Track* track = demuxer ? demuxer->track(id) : nullptr;
    return track && isSeekable(*demuxer, *track) ? 1 : 0;
}

QM2Result keyFrameTable(Mp4Track& track, SpliterKeyFrameTable& table) {
    // The table holds a duration a sample. Only a sample-size box that lists every sample bounds that by its own
    // bytes; one size for all lets a few bytes claim thousands of millions of samples, whether the input's length is
    // known or not.
    if (!track.isVideo() || track.stss.empty() || track.sizes.size() != track.sampleCount)
        return QERR_UNSUPPORTED;
    // Built once and then kept, so the pointers handed out below stay good for later calls. If
    // building stops early, the flag remains false and the next call clears the lists and starts
    // again.
    if (!track.keyTableBuilt) {
        track.keySamples.clear();
        track.keyTimesMs.clear();
        std::size_t entry = 0;
        std::uint64_t entryStart = 0, samplesBefore = 0;
        // The position in the time table only moves forward, which requires the sync times in
        // ascending order; a smaller one later would make the subtraction below wrap.
        for (const std::uint64_t syncTime : track.syncTimes) {
            // Skips the entries that end at or before the sync time. With entries of 10 samples at
            // 100 and 5 at 200, time 1400 passes the first, leaving entryStart 1000 and
            // samplesBefore 10; the sample is 10 + 400 / 200 = 12, counted from 0.
            while (entry < track.stts.size() &&
                   entryStart + std::uint64_t{track.stts[entry].count} * track.stts[entry].delta <= syncTime) {
                entryStart += std::uint64_t{track.stts[entry].count} * track.stts[entry].delta;
                samplesBefore += track.stts[entry].count;
                ++entry;
            }
            if (entry == track.stts.size())
                return SOURCE_ERR_DATAEND;
            // The division cannot meet a delta of 0: such an entry covers no time, so the loop
            // above has already passed it.
            track.keySamples.push_back(
                static_cast<std::uint32_t>(samplesBefore + (syncTime - entryStart) / track.stts[entry].delta));
            track.keyTimesMs.push_back(toMs(syncTime, track.timescale));
        }
        track.sampleDurationsMs.clear();
        for (const SttsEntry& stts : track.stts) {
            // The counts come from the file, so they are held against the sample count before they
            // size the list. One more than the sample count is still tolerated.
            if (track.sampleDurationsMs.size() + stts.count > track.sampleCount + std::size_t{1})
                break;
            track.sampleDurationsMs.insert(track.sampleDurationsMs.end(), stts.count,
                                           toMs(stts.delta, track.timescale));
        }
        track.keyTableBuilt = true;
    }
    table.count = static_cast<std::uint32_t>(track.keySamples.size());
    table.sampleCount = track.sampleCount;
    table.samples = track.keySamples.data();
    table.timesMs = track.keyTimesMs.data();
    table.durationsMs = track.sampleDurationsMs.data();
    return QM2_OK;
}

QM2Result rotation(const Mp4Track& track, std::uint32_t& degrees) {
    // The value 1.0 in the 16.16 fixed-point form of the matrix.
    constexpr std::int32_t kOne = 0x10000;
    static constexpr struct {
        std::int32_t a, b, c, d;
        std::uint32_t degrees;
    } kTurns[] = {{kOne, 0, 0, kOne, 0}, {0, kOne, -kOne, 0, 90}, {-kOne, 0, 0, -kOne, 180}, {0, -kOne, kOne, 0, 270}};
    if (!track.isVideo())
        return QERR_UNSUPPORTED;
    // Only exact quarter turns match. A scaled, mirrored or otherwise skewed matrix gives
    // QERR_UNSUPPORTED and leaves the output untouched.
    for (const auto& turn : kTurns) {
        if (track.matrix[0] == turn.a && track.matrix[1] == turn.b && track.matrix[2] == turn.c &&
            track.matrix[3] == turn.d) {
            degrees = turn.degrees;
            return QM2_OK;
        }
    }
    return QERR_UNSUPPORTED;
}

std::uint32_t keyFrameCount(const Mp4Demuxer& demuxer, const Mp4Track& track) {
    // Without an stss box every sample counts as a key frame.
    std::uint32_t count = track.hasStss ? static_cast<std::uint32_t>(track.stss.size()) : track.sampleCount;
    const std::uint32_t trackMs = track.durationMs();
    // For a fragmented file the count is an extrapolation by the whole-number ratio of the
    // durations: 3 key frames in a 7000 ms track of a 60000 ms movie give 3 * 8 = 24.
    if (demuxer.fragmented && trackMs != 0)
        count *= demuxer.movieDurationMs / trackMs;
    return count;
}

QM2Result trackConfig(Mp4Demuxer& demuxer, std::uint32_t id, void* record, std::uint32_t* size) {
    QM2Result result = QM2_OK;
    // Writes its error into the shared result. The queries below call it after recordOf, joined by
    // &&, because recordOf sets the result to QM2_OK and would otherwise wipe out an invalid track
    // id.
    const auto trackOf = [&](std::uint32_t trackId) -> Mp4Track* {
        Mp4Track* track = demuxer.track(trackId);
        if (!track)
            result = QM2_ERR_INVALID_PARAM;
        return track;
    };
    switch (id) {
    case SPLITER_CFG_KEYFRAME_COUNT:
        if (auto* r = recordOf<SpliterTrackValue>(record, size, result); r && trackOf(r->trackId))
            r->value = keyFrameCount(demuxer, *demuxer.track(r->trackId));
        return result;
    case SPLITER_CFG_NEXT_KEYFRAME:
        if (auto* r = recordOf<SpliterTrackTime>(record, size, result); r && trackOf(r->trackId)) {
            Mp4Track& track = *demuxer.track(r->trackId);
            result = track.isVideo() ? nextKeyFrameMs(demuxer, track, r->timeMs) : QERR_UNSUPPORTED;
        }
        return result;
    case SPLITER_CFG_TRACK_SIZE:
        if (auto* r = recordOf<SpliterTrackSize>(record, size, result); r && trackOf(r->trackId)) {
            Mp4Track& track = *demuxer.track(r->trackId);
            // The total is fixed at the first query; the size of the trak box is added on each
            // call and is not part of the kept value.
            if (!track.trackSize)
                track.trackSize = track.totalSize;
            r->size = *track.trackSize + track.trakSize;
        }
        return result;
    case SPLITER_CFG_CURRENT_KEYFRAME:
        if (auto* r = recordOf<SpliterTrackTime>(record, size, result); r && trackOf(r->trackId)) {
            const Mp4Track& track = *demuxer.track(r->trackId);
            if (!track.isVideo() || track.syncTimes.empty())
                return QERR_UNSUPPORTED;
            // The cursor's index can lie past the last sync time, in which case the last one is
            // reported. The empty list is refused above, so size() - 1 cannot wrap.
            r->timeMs = toMs(track.syncTimes[std::min<std::size_t>(track.cursor.syncIndex, track.syncTimes.size() - 1)],
                             track.timescale);
        }
        return result;
    case SPLITER_CFG_SAMPLE_COUNT:
        if (auto* r = recordOf<SpliterTrackValue>(record, size, result); r && trackOf(r->trackId)) {
            const Mp4Track& track = *demuxer.track(r->trackId);
            if (!track.isVideo())
                return QERR_UNSUPPORTED;
            r->value = track.sampleCount;
        }
        return result;
    case SPLITER_CFG_OFFSET_OF_TIME:
        if (auto* r = recordOf<SpliterOffsetQuery>(record, size, result); r && trackOf(r->trackId))
            result = offsetOfTime(demuxer, *demuxer.track(r->trackId), r->timeMs, r->offset);
        return result;
    case SPLITER_CFG_DECODER_CONFIG:
        if (auto* r = recordOf<SpliterDecoderConfig>(record, size, result); r && trackOf(r->trackId)) {
            const Mp4Track& track = *demuxer.track(r->trackId);
            // Points at the track's own bytes; nothing is copied and the caller must not free
            // them.
            r->data = track.decoderConfig.data();
            r->length = static_cast<std::uint32_t>(track.decoderConfig.size());
        }
        return result;
    case SPLITER_CFG_NAL_LENGTH_SIZE:
        // Reported as one less than the length in bytes, the form the AVC configuration record
        // uses: a 4-byte prefix gives 3.
        if (auto* r = recordOf<SpliterTrackValue>(record, size, result); r && trackOf(r->trackId))
            r->value = demuxer.track(r->trackId)->nalLengthSize - 1;
        return result;
    case SPLITER_CFG_KEYFRAME_TABLE:
        if (auto* r = recordOf<SpliterKeyFrameTable>(record, size, result); r && trackOf(r->trackId))
            result = keyFrameTable(*demuxer.track(r->trackId), *r);
        return result;
    case SPLITER_CFG_ROTATION:
        if (auto* r = recordOf<SpliterTrackValue>(record, size, result); r && trackOf(r->trackId))
            result = rotation(*demuxer.track(r->trackId), r->value);
        return result;
    case SPLITER_CFG_PROTECTION:
        if (auto* r = recordOf<SpliterProtection>(record, size, result); r && trackOf(r->trackId)) {
            const Mp4Track& track = *demuxer.track(r->trackId);
            r->isProtected = track.isProtected;
            r->ivSize = track.ivSize;
            r->defaultKid = track.defaultKid;
        }
        return result;
    case SPLITER_CFG_LANGUAGE:
        if (auto* r = recordOf<SpliterLanguage>(record, size, result); r && trackOf(r->trackId))
            r->code = demuxer.track(r->trackId)->languageCode;
        return result;
    case SPLITER_CFG_PROTECTION_SCHEME:
        if (auto* r = recordOf<SpliterTrackValue>(record, size, result); r && trackOf(r->trackId)) {
            Mp4Track& track = *demuxer.track(r->trackId);
            // The query also changes the track: once the file carries the PIFF marker, it replaces
            // whatever scheme the track had. A track with no scheme reports "raw ".
            if (demuxer.protectionMarker == kProtectionPiff)
                track.scheme = kProtectionPiff;
            r->value = track.scheme != 0 ? track.scheme : makeFourCC("raw ");
        }
        return result;
    case SPLITER_CFG_PROTECTION_DATA_SIZE:
        if (auto* r = recordOf<SpliterTrackValue>(record, size, result); r && trackOf(r->trackId))
            r->value = demuxer.protectionMarker == kProtectionPiff
                           ? static_cast<std::uint32_t>(demuxer.protectionData.size())
                           : 0;
        return result;
    case SPLITER_CFG_PROTECTION_DATA:
        if (auto* r = recordOf<SpliterProtectionData>(record, size, result); r && trackOf(r->trackId)) {
            r->size = 0;
            // A null buffer or another marker is not an error; the caller sees QM2_OK with size 0.
            if (demuxer.protectionMarker == kProtectionPiff && r->buffer) {
                // The caller's capacity is not passed in, so the buffer must hold
                // kProtectionBufferSize bytes. Longer data is cut to that, though the size query
                // reports the full length.
                r->size = static_cast<std::uint32_t>(
                    std::min<std::size_t>(demuxer.protectionData.size(), kProtectionBufferSize));
                std::copy_n(demuxer.protectionData.begin(), r->size, r->buffer);
            }
        }
        return result;
    default: return QERR_UNSUPPORTED;
    }
}

// Answers the queries about the whole movie itself and hands all other ids to trackConfig, whose
// records name a track.
QM2Result getConfig(Mp4Demuxer* demuxer, std::uint32_t id, void* record, std::uint32_t* size) {
    if (!demuxer || !record || !size)
        return QM2_ERR_INVALID_PARAM;
    QM2Result result = QM2_OK;
    switch (id) {
    case SPLITER_CFG_MOVIE_TIMES:
        if (auto* r = recordOf<SpliterMovieTimes>(record, size, result))
            *r = {demuxer->creationTime, demuxer->modificationTime};
        return result;
    case SPLITER_CFG_USER_DATA:
        if (auto* r = recordOf<SpliterAssetList>(record, size, result)) {
            // The list holds pointers into the asset strings and is rebuilt only when the counts
            // differ. Code that replaces or edits an asset without changing their number must
            // clear this list, or it keeps old pointers.
            if (demuxer->assetList.size() != demuxer->assets.size()) {
                demuxer->assetList.clear();
                for (const UserAsset& asset : demuxer->assets)
                    demuxer->assetList.push_back(
                        {asset.type, asset.language, static_cast<std::uint32_t>(asset.text.size()), asset.text.data()});
            }
            *r = {demuxer->assetList.data(), static_cast<std::uint32_t>(demuxer->assetList.size())};
        }
        return result;
    case SPLITER_CFG_BRANDS:
        if (auto* r = recordOf<SpliterBrands>(record, size, result))
            *r = {demuxer->majorBrand, demuxer->minorVersion, static_cast<std::uint32_t>(demuxer->brands.size()),
                  demuxer->brands.data()};
        return result;
    case SPLITER_CFG_MOOV_SIZE:
        if (auto* r = recordOf<std::uint64_t>(record, size, result))
            *r = demuxer->moovSize;
        return result;
    default: return trackConfig(*demuxer, id, record, size);
    }
}

QM2Result setConfig(Mp4Demuxer* demuxer, std::uint32_t id, const void* value, std::uint32_t size) {
    if (!demuxer || !value)
        return QM2_ERR_INVALID_PARAM;
    switch (id) {
    case SPLITER_CFG_SEEK_PERMISSION:
        if (size < sizeof(std::uint32_t))
            return QERR_BUFFER_OVERFLOW;
        demuxer->seekPermission = *static_cast<const std::uint32_t*>(value);
        return QM2_OK;
    case SPLITER_CFG_KEEP_LENGTH_PREFIXES:
    case SPLITER_CFG_TRACK_OPTION_A:
    // These three settings share one record of track id and value, and differ only in the field
    // they write.
    case SPLITER_CFG_TRACK_OPTION_B: {
        if (size < sizeof(SpliterTrackValue))
            return QERR_BUFFER_OVERFLOW;
        const auto& setting = *static_cast<const SpliterTrackValue*>(value);
        Mp4Track* track = demuxer->track(setting.trackId);
        if (!track)
            return QM2_ERR_INVALID_PARAM;
        if (id == SPLITER_CFG_KEEP_LENGTH_PREFIXES)
            track->keepLengthPrefixes = setting.value != 0;
        else
            (id == SPLITER_CFG_TRACK_OPTION_A ? track->optionA : track->optionB) = setting.value;
        return QM2_OK;
    }
    case SPLITER_CFG_OUTSIDE_VALUE:
        if (size < 4)
            return QERR_BUFFER_OVERFLOW;
        // Keeps the address, not the value behind it, so the caller's variable has to outlive the
        // handle's use of it.
        demuxer->outsideValue = value;
        return QM2_OK;
    default: return QERR_UNSUPPORTED;
    }
}

// The entries are matched by position to the members of SpliterFormat, so their order must follow
// that declaration. The null entries are operations this format does not offer.
constexpr SpliterFormat kFormat = {
    probe,           getHeaderInfo, open,    enumTrack, close,           reset,     getTrackInfo, readFrameEntry,
    readPacketEntry, nullptr,       nullptr, seek,      isSeekableEntry, getConfig, setConfig,    nullptr,
};

} // namespace

// Either fills the whole span or fails with the input back at its starting position. Short reads
// are continued; a read that succeeds with no bytes counts as the end of the input. After a
// failure the span may be partly overwritten.
QM2Result Mp4Demuxer::read(std::span<std::uint8_t> into) {
    const std::int64_t start = io.io->Tell();
    std::size_t done = 0;
    while (done < into.size()) {
        std::size_t got = 0;
        const QM2Result result = io.io->Read(into.subspan(done), got);
        done += got;
        if (result != QM2_OK || (got == 0 && done < into.size())) {
            // A retry starts where this read did.
            io.io->Seek(SeekOrigin::Begin, start);
            return result != QM2_OK ? result : QERR_HTTP_EOF;
        }
    }
    return QM2_OK;
}

QM2Result Mp4Demuxer::readBytes(std::uint64_t count, Bytes& into) {
    // The count is held against the length of the whole input, not against what remains from the
    // current position; a shortfall there shows up as an error from read.
    if (count > kMaxRead || (length != kUnknownLength && count > length))
        return MP4_ERR_BAD_FILE;
    // Turns a failed allocation into a result code, so the exception does not travel through the
    // function table to the caller.
    try {
        into.resize(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        return QERR_NO_MEMORY;
    }
    return read(into);
}

// On success the input stands just behind the header, 8 or 16 bytes after the given position. It
// seeks first every time, so a failed call can simply be repeated with the same position.
QM2Result Mp4Demuxer::readHeader(std::uint64_t position, BoxHeader& header) {
    if (const QM2Result result = seek(position); result != QM2_OK)
        return result;
    std::uint8_t bytes[16];
    if (const QM2Result result = read(std::span(bytes).first(8)); result != QM2_OK)
        return result;
    ByteReader in(bytes);
    header = {};
    header.size = in.u32be();
    header.type = in.u32be();
    // A stored size of 1 means that the real size follows as 64 bits. Those 8 bytes are read only
    // then, since a small box at the very end of the input may have nothing behind its header.
    if (header.size == 1) {
        if (const QM2Result result = read(std::span(bytes).subspan(8, 8)); result != QM2_OK)
            return result;
        header.size = ByteReader(ByteView(bytes).subspan(8, 8)).u64be();
        header.headerSize = 16;
    }
    return QM2_OK;
}

QM2Result Mp4Demuxer::seek(std::uint64_t position) {
    return io.io->Seek(SeekOrigin::Begin, static_cast<std::int64_t>(position));
}

QM2Result Mp4Demuxer::skip(std::int64_t count) {
    return io.io->Seek(SeekOrigin::Current, count);
}

std::uint64_t Mp4Demuxer::tell() const {
    return static_cast<std::uint64_t>(io.io->Tell());
}

const SpliterFormat& Mp4SpliterFormat() {
    return kFormat;
}

std::array<std::uint32_t, 2> playedValues(const SpliterFormat& format, Mp4Demuxer* handle) {
    std::array<std::uint32_t, 2> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::uint32_t value = 0, size = sizeof(value);
        const std::uint32_t id = i == 0 ? SPLITER_CFG_PLAYED_FIRST : SPLITER_CFG_PLAYED_SECOND;
        // UINT32_MAX stands for a null handle or a query that failed, so the caller cannot tell it
        // from a real value of that size.
        values[i] = handle && format.pfSpliterGetConfig(handle, id, &value, &size) == QM2_OK ? value : UINT32_MAX;
    }
    return values;
}

} // namespace intake::mp4
