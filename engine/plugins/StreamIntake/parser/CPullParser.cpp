/*
 * Turns a byte stream that arrives piece by piece into frames. The source fills the buffer through
 * writeBuffer and commit and calls Open until it succeeds; Open picks a format with GetSplitter,
 * opens the handle and has ParserSplitter describe the tracks. After that ReadFrame pulls packets
 * in file order and lets takeVideo and takeAudio hold some back. QERR_HTTP_DATA_NOT_READY runs
 * through all of it as the sign to bring more data and call again. When the demultiplexer needs
 * bytes elsewhere, moveInput sets the buffer's write position there and the source has to continue
 * from that place.
 */
#include "CPullParser.h"
#include "VideoSpec.h"

#include <algorithm>
#include <limits>

namespace intake {
namespace {

using namespace mp4;

// With the default chunk size this makes 128 * 65536 = 8388608 bytes, the same figure as
// kMaxWaitedBytes.
constexpr std::size_t kChunkCount = 128;
constexpr std::uint32_t kDefaultChunkSize = 0x10000;
// Once lParserCount gets here, GetSplitter no longer stops at a format that asks for more data but
// tries the next one.
constexpr std::uint32_t kMoreDataAttempts = 11;
constexpr std::uint64_t kMaxWaitedBytes = 0x800000;
constexpr std::int32_t kStillRepeatMs = 2000;
constexpr std::uint32_t kAudioGapMs = 5000;
// Only the starting size: ParserSplitter enlarges the buffer for the sizes the file states, and
// readPacket for a packet that turns out larger.
constexpr std::size_t kInitialFrameBuffer = 3110400;
/// Packets of tracks that nobody plays are passed over, so many in a row at most.
constexpr int kForeignPackets = 256;
constexpr QM2Result kNotSupportedFile = 0x4006;
constexpr std::size_t kId3HeaderSize = 10;

} // namespace

CPullParser::CPullParser() = default;

CPullParser::~CPullParser() {
    // The handle was opened on m_io, so it goes before the buffered data does.
    if (m_piFormat && hParser)
        m_piFormat->pfSpliterClose(hParser);
    m_buffer.Discard();
}

QM2Result CPullParser::Initialization(const ParserOpenParam& param) {
    m_param = param;
    m_chunkSize = param.blockSize != 0 ? param.blockSize : kDefaultChunkSize;
    // Keeps the caller's zero, unlike m_chunkSize; growWait in Open puts the default step in its
    // place.
    m_sizeStep = param.blockSize;
    // Open does nothing until this many bytes are readable, at first one chunk.
    llParserSize = m_chunkSize;
    const QM2Result result = m_buffer.Initialise(kChunkCount, m_chunkSize);
    if (result == QM2_OK)
        m_buffer.SetHold(true); // Nothing is recycled before the file is open.
    m_io = {&m_shifted, SpliterIoCallbacks::Mode::Stream};
    try {
        m_frameBuffer.resize(kInitialFrameBuffer);
    } catch (const std::bad_alloc&) {
        return QERR_NO_MEMORY;
    }
    return result;
}

std::span<std::uint8_t> CPullParser::writeBuffer() {
    // Starts empty and the result of the request is not looked at, so the caller has to take an
    // empty span as no room for now.
    std::span<std::uint8_t> room;
    m_buffer.RequestWrite(room);
    return room;
}

void CPullParser::commit(std::size_t length) {
    m_buffer.CommitWrite(length);
}

std::size_t CPullParser::bufferedBytes() const {
    // The read position can lie ahead of the written data after a jump by the demultiplexer:
    // written up to 1000 and reading at 5000 gives 0 rather than a huge unsigned number.
    return static_cast<std::size_t>(std::max<std::int64_t>(m_buffer.WritePos() - m_buffer.Tell(), 0));
}

void CPullParser::setTotalLength(std::int64_t length) {
    // Zero stands for an unknown length, and a negative one is turned into it; totalLength then
    // returns nothing.
    m_totalLength = std::max<std::int64_t>(length, 0);
    m_buffer.SetEndPos(m_totalLength);
}

std::optional<std::int64_t> CPullParser::totalLength() const {
    return m_totalLength > 0 ? std::optional(m_totalLength) : std::nullopt;
}

void CPullParser::Flush() {
    // With nothing left to wait for, the next Open works with whatever bytes are there.
    llParserSize = 0;
    m_buffer.MarkChunk(true);
}

// ---- Opening ----

QM2Result CPullParser::Open() {
    // Comes before everything else, so calling too early changes no state and the source may
    // simply ask again after each write.
    if (static_cast<std::uint64_t>(m_buffer.ReadableBytes()) < llParserSize)
        return QERR_HTTP_NOBUFFERS;
    m_log.verbose("CPullParser::Open, In, lParserCount:%u, llParserSize:%llu, llDataLen:%lld\r\n", lParserCount,
                  static_cast<unsigned long long>(llParserSize), static_cast<long long>(m_buffer.ReadableBytes()));
    // Raises the threshold by one step. With a block size of zero the first retry waits for 131072
    // bytes instead of 65536.
    const auto growWait = [this] {
        ++lParserCount;
        llParserSize += m_sizeStep != 0 ? m_sizeStep : kDefaultChunkSize;
    };

    // The chosen format is kept between calls, so a retry after pfSpliterOpen ran short of data
    // does not probe again.
    if (!m_piFormat) {
        const QM2Result result = GetSplitter(lParserCount < kMoreDataAttempts);
        // Behind an ID3 tag, or for the rest of a leading skip box, the format is chosen again: that says nothing
        // of whether the file is supported, and a code set here would stop a file that plays.
        const bool triesAgain =
            result == QERR_HTTP_DATA_NOT_READY || result == QERR_BUFFER_OVERFLOW || result == QERR_BUFFER_UNDERFLOW;
        if (result != QM2_OK && !triesAgain) {
            m_log.error("CPullParser::Open QM2_ERR_NOTSUPPORT_FILE\r\n");
            m_statusCode = kNotSupportedFile;
        }
        if (result != QM2_OK) {
            // GetSplitter leaves the read position behind the tag. Moving the write position there
            // lets the source skip the tag's remaining bytes instead of loading them.
            if (result == QERR_HTTP_DATA_NOT_READY)
                m_buffer.ResetWritePos(SeekOrigin::Begin, m_buffer.Tell());
            if (result == QERR_BUFFER_OVERFLOW || result == QERR_BUFFER_UNDERFLOW)
                growWait();
            return result;
        }
    }
    // The MP4_ERR_NEED_MOOV case below relies on hParser being set even though the open has not
    // succeeded.
    QM2Result result = m_piFormat->pfSpliterOpen(&m_io, kOpenAllTracks, &hParser);
    m_log.info("CPullParser::Open pfSpliterOpen, mRet:0x%08x, hParser:%p\r\n", result, static_cast<void*>(hParser));
    if (result == QM2_OK) {
        result = ParserSplitter();
        if (result == QM2_OK) {
            // Released only now, when the tracks are described: until then the demultiplexer may
            // go back to any byte it has read.
            m_buffer.SetHold(false);
            m_fileType = kMp4FileType;
            return QM2_OK;
        }
    }
    switch (result) {
    case QERR_BUFFER_OVERFLOW:
    case QERR_BUFFER_UNDERFLOW:
        m_log.info("CPullParser::Open, QERR_BUFFER_UNDERFLOW == hr, try %u \r\n", lParserCount);
        // The bytes wanted follow those already held, so the input stays where it is and just more
        // of it is awaited.
        growWait();
        return result;
    case QERR_HTTP_DATA_NOT_READY: {
        m_buffer.ResetWritePos(SeekOrigin::Begin, m_buffer.Tell());
        const std::int64_t end = m_buffer.EndPosition();
        // Past the middle of the file the rest is awaited in one go, up to the cap. With an end of
        // 10000000 and a position of 9400000 that is 600000 bytes; with 40000000 and 25000000 the
        // remaining 15000000 are cut to 8388608. Before the middle the threshold stays as it was.
        if (end > 0 && m_buffer.Tell() > end / 2)
            llParserSize = std::min<std::uint64_t>(static_cast<std::uint64_t>(end - m_buffer.Tell()), kMaxWaitedBytes);
        m_log.info("CPullParser::Open, QERR_HTTP_DATA_NOT_READY == hr\r\n");
        return QERR_HTTP_DATA_NOT_READY;
    }
    case MP4_ERR_NEED_MOOV: {
        std::uint64_t moov = 0;
        std::uint32_t size = sizeof(moov);
        m_piFormat->pfSpliterGetConfig(hParser, SPLITER_CFG_MOOV_SIZE, &moov, &size);
        // The buffer recycles nothing before the file is open, so a larger moov would be waited for in vain.
        if (const std::uint64_t capacity = std::uint64_t{kChunkCount} * m_chunkSize; moov > capacity) {
            m_log.error("CPullParser::Open, moov of %llu bytes, buffer of %llu\r\n",
                        static_cast<unsigned long long>(moov), static_cast<unsigned long long>(capacity));
            return QERR_UNSUPPORTED;
        }
        // Open now returns early until the whole moov is readable, instead of trying again with
        // each chunk of it.
        llParserSize = moov;
        m_buffer.ResetWritePos(SeekOrigin::Begin, m_buffer.Tell());
        return QERR_HTTP_DATA_NOT_READY;
    }
    default:
        m_log.error("CPullParser::Open, Out, 0x%08x, %u\r\n", result, lParserCount);
        // The demultiplexer's own codes would read as the engine's; what matters to the source is that it failed.
        return result == MP4_ERR_BAD_FILE || result == QERR_UNSUPPORTED ? QERR_UNSUPPORTED : result;
    }
}

// Chooses the format by probing the head of the file. A tag takes two calls: the first stores its
// size and returns not ready, the second finds m_skipOffset set, skips the search for a tag and
// probes behind it. On every path that reaches the probe, the read position is put back to the
// start of the file proper.
QM2Result CPullParser::GetSplitter(bool moreMayCome) {
    m_log.verbose("CPullParser::GetSplitter, In\r\n");
    const SpliterFormat* formats = &Mp4SpliterFormat();
    if (m_skipOffset == 0) {
        // An ID3v2 tag in front of the file is passed over.
        std::uint8_t tag[kId3HeaderSize];
        std::size_t got = 0;
        m_buffer.Seek(SeekOrigin::Begin, 0);
        const auto tagSize = m_buffer.Read(tag, got) == QM2_OK ? id3TagSize(ByteView(tag, got)) : std::nullopt;
        if (tagSize) {
            m_skipOffset = *tagSize;
            // From here on position 0 for the demultiplexer is the byte behind the tag, while
            // m_buffer itself keeps counting from the start of the stream. That is why the seeks
            // in this method add m_skipOffset themselves.
            m_shifted.setShift(static_cast<std::int64_t>(m_skipOffset));
            m_buffer.Seek(SeekOrigin::Begin, static_cast<std::int64_t>(m_skipOffset));
            return QERR_HTTP_DATA_NOT_READY;
        }
    }
    if (m_buffer.Seek(SeekOrigin::Begin, static_cast<std::int64_t>(m_skipOffset)) != QM2_OK)
        return QERR_FILE_SEEK;
    // The lower bound matters after Flush, which sets llParserSize to zero; the head would
    // otherwise have no room.
    Bytes head(static_cast<std::size_t>(std::max<std::uint64_t>(llParserSize, kDefaultChunkSize)));
    std::size_t got = 0;
    const QM2Result read = m_buffer.Read(head, got);
    m_buffer.Seek(SeekOrigin::Begin, static_cast<std::int64_t>(m_skipOffset));
    if (read == QERR_HTTP_DATA_NOT_READY && got == 0)
        return read;
    // A head that is only partly filled is good enough: missing data or the end of the stream is
    // an error here only if not a single byte came.
    if ((read != QM2_OK && read != QERR_HTTP_DATA_NOT_READY && read != QERR_HTTP_EOF) || got == 0)
        return QERR_FILE_READ;

    QM2Result result = QERR_UNSUPPORTED;
    for (const SpliterFormat* format = formats; format; format = format->next) {
        auto count = static_cast<std::uint32_t>(got);
        result = format->pfSpliterProbe(head.data(), &count);
        if (result == QM2_OK) {
            m_piFormat = format;
            break;
        }
        // While more data may come, a format that wants a longer head is not passed over, or a
        // later one's refusal would replace its answer.
        if ((result == QERR_BUFFER_UNDERFLOW || result == QERR_BUFFER_OVERFLOW) && moreMayCome)
            break;
    }
    m_log.verbose("CPullParser::GetSplitter, Out, hr: 0x%08x\r\n", result);
    return result;
}

// Lists the tracks and describes the first of each kind that can be described. A failing picture
// or sound track stops the opening; a failing text track does not.
QM2Result CPullParser::ParserSplitter() {
    if (!m_piFormat || !hParser)
        return QERR_UNSUPPORTED;
    const std::uint32_t permission = 1;
    m_piFormat->pfSpliterSetConfig(hParser, SPLITER_CFG_SEEK_PERMISSION, &permission, sizeof(permission));
    SpliterTrackList list;
    if (m_piFormat->pfSpliterEnumTrack(hParser, &list) != QM2_OK) {
        m_log.error("CPullParser::ParserSplitter, Err, pfSpliterEnumTrack\r\n");
        return QERR_TRACK_INFO;
    }
    m_tracks.clear();
    m_keyFrameTableRecord.reset();
    // Minus one means that there is no such track, which is what the tests for values below zero
    // look for.
    m_dwCurVideoTraceid = m_dwCurAudioTraceid = m_dwCurTextTraceid = -1;
    for (std::uint32_t i = 0; i < list.count; ++i) {
        TrackInfo track{list.entries[i].id, list.entries[i].handler};
        QM2Result result = QM2_OK;
        if (track.handler == kHandlerVideo && m_dwCurVideoTraceid < 0)
            result = describeVideo(track);
        else if (track.handler == kHandlerSound && m_dwCurAudioTraceid < 0)
            result = describeAudio(track);
        else if (track.handler == kHandlerText && m_dwCurTextTraceid < 0)
            describeText(track);
        if (result != QM2_OK)
            return result;
        // Further tracks of a kind and unknown ones are kept as well, because seekTracks has to
        // place them too.
        m_tracks.push_back(track);
    }
    // Gives takeVideo something to compare the first key frame's parameter sets with.
    if (m_video)
        m_pendingVideo = *m_video;
    const std::size_t largest = std::ranges::max(m_tracks, {}, &TrackInfo::maxFrameSize).maxFrameSize;
    // A stated size above kMaxFrameSize is ignored rather than refused, since the actual packets
    // may be smaller; readPacket deals with each as it comes.
    if (largest > m_frameBuffer.size() && largest <= kMaxFrameSize)
        m_frameBuffer.resize(largest);
    m_log.info("CPullParser::ParserMediaInfo, Out, 0x%08x\r\n", 0);
    return QM2_OK;
}

// Without a decoder configuration the picture fails, whereas describeAudio only logs the same
// lack. The track id is set after these checks, so a failed track does not become the current one.
QM2Result CPullParser::describeVideo(TrackInfo& track) {
    SpliterVideoInfo info;
    if (m_piFormat->pfSpliterGetTrackInfo(hParser, track.id, &info, sizeof(info)) != QM2_OK)
        return QERR_TRACK_INFO;
    const std::optional<ByteView> config = decoderConfig(track.id);
    if (!config) {
        m_log.error("CPullParser::ParserSplitter:Video, Err, pfSpliterGetConfig\r\n");
        return QERR_NO_MEMORY;
    }
    m_keyFrameTableRecord = keyFrameTable(track.id);
    SpliterTrackValue rotation{track.id};
    std::uint32_t size = sizeof(rotation);
    m_piFormat->pfSpliterGetConfig(hParser, SPLITER_CFG_ROTATION, &rotation, &size);
    m_dwCurVideoTraceid = track.id;
    VideoFormat format{info, rotation.value};
    // The configuration is a view of the demultiplexer's memory, so the format takes a copy.
    format.data.info.assign(config->begin(), config->end());
    m_video = format;
    track.maxFrameSize = info.maxFrameSize;
    return QM2_OK;
}

QM2Result CPullParser::describeAudio(TrackInfo& track) {
    SpliterAudioInfo info;
    if (m_piFormat->pfSpliterGetTrackInfo(hParser, track.id, &info, sizeof(info)) != QM2_OK)
        return QERR_TRACK_INFO;
    // G.711 stores eight bits per sample but decodes to 16-bit linear PCM, so the format states 16
    // whatever the file says.
    if (info.codec == fourcc::kG711A || info.codec == fourcc::kG711U)
        info.bitsPerSample = 16;
    const std::optional<ByteView> config = decoderConfig(track.id);
    if (!config)
        m_log.error("CPullParser::ParserSplitter:Audio, Err, pfSpliterGetConfig\r\n");
    m_dwCurAudioTraceid = track.id;
    AudioFormat format = audioFormatOf(info);
    if (config)
        format.data.info.assign(config->begin(), config->end());
    m_audio = format;
    track.maxFrameSize = info.maxSampleSize;
    return QM2_OK;
}

// Shared with the local parser. The decoder configuration is left empty for the caller to fill in.
AudioFormat audioFormatOf(const SpliterAudioInfo& info) {
    return {.codec = info.codec,
            .durationMs = info.durationMs,
            .channels = info.channels,
            .bitsPerSample = info.bitsPerSample,
            .samplingRate = info.sampleRate,
            .bitrate = info.bitrate,
            .maxFrameSize = info.maxSampleSize};
}

// Returns a view and no copy, so callers take the bytes over at once. Nothing means that the query
// failed, which is different from a configuration of length zero.
std::optional<ByteView> CPullParser::decoderConfig(std::uint32_t trackId) const {
    SpliterDecoderConfig config{trackId};
    std::uint32_t size = sizeof(config);
    if (m_piFormat->pfSpliterGetConfig(hParser, SPLITER_CFG_DECODER_CONFIG, &config, &size) != QM2_OK)
        return std::nullopt;
    return ByteView(config.data, config.length);
}

std::optional<QM2KeyFrameTable> CPullParser::keyFrameTable(std::uint32_t trackId) const {
    SpliterKeyFrameTable table{trackId};
    std::uint32_t size = sizeof(table);
    if (m_piFormat->pfSpliterGetConfig(hParser, SPLITER_CFG_KEYFRAME_TABLE, &table, &size) != QM2_OK)
        return std::nullopt;
    // The demultiplexer's tables live as long as its handle; the source keeps the record longer.
    const auto copy = [](const std::uint32_t* values, std::uint32_t count) {
        // A table without an array becomes an empty vector, so the two lists can differ in length.
        return values ? std::vector(values, values + count) : std::vector<std::uint32_t>{};
    };
    return QM2KeyFrameTable{.trackId = trackId,
                            .sampleCount = table.sampleCount,
                            .keySamples = copy(table.samples, table.count),
                            .keyTimesMs = copy(table.timesMs, table.count)};
}

void CPullParser::describeText(TrackInfo& track) {
    SpliterTextInfo info;
    // A failure leaves m_dwCurTextTraceid at minus one, so the next text track in the list gets
    // its turn.
    if (m_piFormat->pfSpliterGetTrackInfo(hParser, track.id, &info, sizeof(info)) != QM2_OK)
        return;
    m_dwCurTextTraceid = track.id;
    m_text = TextFormat{.maxFrameSize = info.maxSampleSize, .durationMs = info.durationMs};
    track.maxFrameSize = info.maxSampleSize;
    // The demultiplexer works the size of the text track out once, here.
    SpliterTrackSize size{track.id};
    std::uint32_t length = sizeof(size);
    m_piFormat->pfSpliterGetConfig(hParser, SPLITER_CFG_TRACK_SIZE, &size, &length);
}

bool CPullParser::IsSeekable() const {
    const std::int64_t track = m_dwCurVideoTraceid >= 0 ? m_dwCurVideoTraceid : m_dwCurAudioTraceid;
    // With no picture, no sound or no handle the answer is true, so callers must not take it as
    // proof that the file is open.
    if (track < 0 || !hParser)
        return true;
    const std::uint32_t seekable = m_piFormat->pfSpliterIsSeekable(hParser, static_cast<std::uint32_t>(track));
    m_log.verbose("CPullParser::IsSeekable, bRet:%u\r\n", seekable);
    return seekable != 0;
}

// ---- Reading ----

QM2Result CPullParser::readPacket(std::uint32_t& trackId, SpliterFrameInfo& info) {
    // Reads the same packet again after making room for it. With a buffer of 3110400 bytes and a
    // packet of 3500000 that kMaxFrameSize admits, the first pass fails and names the size, and
    // the second has the room. Each further pass needs a still larger size, and that is bounded,
    // so the loop ends.
    for (;;) {
        info = {};
        // Set anew on each pass because the line above clears the record. The style lives in the
        // parser, so the pointer stays good after the call.
        info.pTextStyle = &m_textStyle;
        const QM2Result result = m_piFormat->pfSpliterReadPacket(
            hParser, &trackId, m_frameBuffer.data(), static_cast<std::uint32_t>(m_frameBuffer.size()), &info);
        // If the size named would already fit, growing cannot help, and the code goes back to the
        // caller.
        if ((result != QERR_BUFFER_OVERFLOW && result != QERR_BUFFER_UNDERFLOW) ||
            info.dwFrameSize <= m_frameBuffer.size())
            return result;
        if (info.dwFrameSize > kMaxFrameSize)
            return QERR_NO_MEMORY;
        m_frameBuffer.resize(info.dwFrameSize);
    }
}

// Fills a long still picture with copies of the last key frame. One at 0 ms that stands for 5000
// ms is repeated at 2000 ms for 2000 and at 4000 ms for 1000; the 1000 ms then left are within one
// step, so the count goes to zero and normal reading resumes.
std::optional<QM2Result> CPullParser::repeatStill(ParsedFrame& frame) {
    if (m_lStaticTagDuration <= kStillRepeatMs) {
        m_lStaticTagDuration = 0;
        return std::nullopt;
    }
    m_lStaticTagDuration -= kStillRepeatMs;
    if (!m_savedKeyFrame)
        return std::nullopt;
    // Moves the saved start itself, so each repeat counts on from the previous one.
    m_savedKeyFrame->startMs += kStillRepeatMs;
    m_log.verbose("CPullParser::ReadFrame, Insert key frame starttime:%u, size:%zu \r\n", m_savedKeyFrame->startMs,
                  m_savedKeyFrame->data.size());
    frame = {.kind = FrameKind::Video,
             .data = m_savedKeyFrame->data,
             .startMs = m_savedKeyFrame->startMs,
             .spanMs = static_cast<std::uint32_t>(std::min(m_lStaticTagDuration, kStillRepeatMs)),
             .sync = m_savedKeyFrame->sync};
    return QM2_OK;
}

QM2Result CPullParser::ReadFrame(ParsedFrame& frame) {
    if (!hParser)
        return QERR_HTTP_DATA_NOT_READY;
    // An unfinished seek comes first, or frames from the old place would be handed out. It stays
    // pending only while data is missing; any other result ends it, and a failure is returned
    // once.
    if (m_pendingSeekMs) {
        std::int64_t position = *m_pendingSeekMs;
        const QM2Result sought = seekTracks(position);
        if (sought == QERR_HTTP_DATA_NOT_READY)
            return needInput();
        m_pendingSeekMs.reset();
        m_pendingSeekFrom.reset();
        if (sought != QM2_OK)
            return sought;
    }
    if (const auto repeated = repeatStill(frame))
        return *repeated;

    // Held-back packets count towards the limit too. At the limit the caller gets control back
    // with not ready and may call again at once.
    for (int foreign = 0; foreign < kForeignPackets; ++foreign) {
        std::uint32_t trackId = 0;
        SpliterFrameInfo info;
        const QM2Result result = readPacket(trackId, info);
        if (result == SOURCE_ERR_DATAEND || result == QERR_HTTP_EOF) {
            // Every track has ended when none has a packet left.
            m_log.info("CPullParser::ReadFrame, SOURCE_ERR_DATAEND == hr || QERR_HTTP_EOF == hr\r\n");
            // The caller sees the same code as for missing data; the end itself is recorded by
            // endTracks.
            endTracks();
            return QERR_HTTP_DATA_NOT_READY;
        }
        if (result != QERR_BUFFER_OVERFLOW && result != QERR_BUFFER_UNDERFLOW) {
            if (const QM2Result described = redescribeSoundWithoutCodec(trackId); described != QM2_OK)
                return described;
        }
        if (result == QERR_HTTP_DATA_NOT_READY)
            return needInput();
        if (result != QM2_OK)
            return result == MP4_ERR_BAD_FILE ? QERR_UNSUPPORTED : result;

        // Points into m_frameBuffer, which the next read overwrites and may reallocate, so the
        // frame has to be used or copied before that.
        frame.data = ByteView(m_frameBuffer).first(info.dwFrameSize);
        // Only the time given out is moved by m_llBasicTime. The comparisons with m_dwSeekTime and
        // the track lengths use the file's own times.
        frame.startMs = static_cast<std::uint32_t>(info.dwStartTime + m_llBasicTime);
        frame.spanMs = info.dwTimeSpan;
        frame.sync = info.dwSync;
        // A packet held back is passed over like one of a track that nobody plays.
        if (trackId == m_dwCurVideoTraceid) {
            frame.kind = FrameKind::Video;
            // Once set, the flag stays until a seek succeeds. It is worked out before takeVideo,
            // so packets held back count as well.
            m_videoRanOut = m_videoRanOut || (m_video && reachesTrackEnd(info, m_video->durationMs));
            if (takeVideo(info) == QM2_OK)
                return QM2_OK;
            continue;
        }
        if (trackId == m_dwCurAudioTraceid) {
            m_audioRanOut = m_audioRanOut || (m_audio && reachesTrackEnd(info, m_audio->durationMs));
            if (takeAudio(info, frame) == QM2_OK)
                return QM2_OK;
            continue;
        }
        // Text passes without any check against the seek time. A packet of no current track falls
        // through to the next round.
        if (trackId == m_dwCurTextTraceid) {
            frame.kind = FrameKind::Text;
            return QM2_OK;
        }
    }
    return QERR_HTTP_DATA_NOT_READY;
}

// A track that is shorter than the others has no frame to come once its frames reach its stated length, which may hold
// one frame more than they do (an AAC encoder's priming). A frame or two may still follow in decode order, so this
// tells the source when it may stop reading for the track, never that the media has ended.
bool CPullParser::reachesTrackEnd(const SpliterFrameInfo& info, std::uint32_t trackMs) {
    // For a track of 10000 ms with frames of 23 ms, a start of 9931 gives exactly 10000 and is not
    // yet the end; 9932 gives 10001 and is. The 64-bit factor keeps the sum from wrapping, and a
    // length of zero counts as unknown.
    constexpr std::uint64_t kFramesOfSlack = 3;
    return trackMs != 0 && info.dwStartTime + kFramesOfSlack * info.dwTimeSpan > trackMs;
}

QM2Result CPullParser::needInput() {
    // The result is the same either way; the flag is what tells the source to continue from
    // another position and not just to send more.
    if (moveInput())
        m_repositionRequested = true;
    return QERR_HTTP_DATA_NOT_READY;
}

// Returns true when the write position was changed. Then the source's next bytes have to come from
// the new place in the file.
bool CPullParser::moveInput() {
    // The demultiplexer wants bytes that the buffer does not hold and will not soon: the input must go there.
    if (!m_buffer.IsDataMissing())
        return false;
    const std::int64_t from = m_buffer.Tell();
    if (m_pendingSeekMs) {
        // A seek places each track in turn, and one track's place can lie behind another's: the sound may begin in
        // the fragment before the picture's. Once the input went back for such a place, it runs on from there to the
        // places ahead, as long as the buffer holds the way, rather than going back and forth while neither is held.
        const std::int64_t written = m_buffer.WritePos();
        const auto capacity = static_cast<std::int64_t>(kChunkCount * m_chunkSize);
        if (m_pendingSeekFrom && *m_pendingSeekFrom <= written && written <= from &&
            from - *m_pendingSeekFrom < capacity / 2)
            return false;
        // With a capacity of 8388608, a need at 1000000 while 5000000 is written moves the input
        // back and is remembered. A later need at 3000000 with 1500000 written is 2000000 on,
        // under half the capacity, so the input runs on. At 6000000 the way is too long: the input
        // jumps ahead and the mark is cleared.
        m_pendingSeekFrom = from < written ? std::optional(from) : std::nullopt;
    }
    m_buffer.ResetWritePos(SeekOrigin::Begin, from);
    return true;
}

// Returns not ready to have the packet dropped, not to ask for input. If the source waits for key
// frames, pictures before the first one after opening or seeking are dropped.
QM2Result CPullParser::takeVideo(SpliterFrameInfo& info) {
    if (!m_bHasFirstIFrame) {
        if (info.dwSync) {
            m_bHasFirstIFrame = true;
            // Playback now starts at this picture, and takeAudio drops sound from before it: with
            // a key frame at 4000 ms, sound at 3900 goes.
            if (m_param.waitsForKeyFrame)
                m_dwSeekTime = info.dwStartTime;
        } else if (m_param.waitsForKeyFrame) {
            m_log.verbose("CPullParser::ReadFrame, Video, !m_bHasFirstIFrame\r\n");
            return QERR_HTTP_DATA_NOT_READY;
        }
    }
    if (!info.dwSync)
        return QM2_OK;
    const ByteView frame = ByteView(m_frameBuffer).first(info.dwFrameSize);
    // A copy is needed because the next packet overwrites m_frameBuffer, while repeatStill may
    // want the picture much later.
    m_savedKeyFrame = SavedKeyFrame{
        {frame.begin(), frame.end()}, static_cast<std::uint32_t>(info.dwStartTime + m_llBasicTime), info.dwSync};
    // How long the picture stands decides whether repeatStill has anything to do; an ordinary
    // frame's span is below its step. The cap keeps the value from turning negative in the signed
    // field.
    m_lStaticTagDuration = static_cast<std::int32_t>(std::min<std::uint32_t>(info.dwTimeSpan, INT32_MAX));
    // Parameter sets are looked for only in Annex B streams, where they can travel in front of a
    // key frame.
    if (!m_video || !m_video->isAnnexB())
        return QM2_OK;
    const ByteView sets = VideoSpecFind(m_video->codec, frame);
    if (sets.empty() || (sets.size() == m_pendingVideo.data.info.size() &&
                         std::equal(sets.begin(), sets.end(), m_pendingVideo.data.info.begin())))
        return QM2_OK;
    // Changed sets go into m_pendingVideo alone; m_video keeps what the file stated. If no picture
    // size can be read from the sets, the previous width and height remain.
    m_pendingVideo.data.info.assign(sets.begin(), sets.end());
    if (const auto size = VideoPictureSize(m_video->codec, sets)) {
        m_pendingVideo.width = size->width;
        m_pendingVideo.height = size->height;
    }
    return QM2_OK;
}

QM2Result CPullParser::takeAudio(SpliterFrameInfo& info, ParsedFrame& frame) {
    frame.kind = FrameKind::Audio;
    // Applies only beside a picture, and only once m_dwSeekTime is settled. While a key frame is
    // still awaited, sound passes.
    if (m_dwCurVideoTraceid >= 0 && (!m_param.waitsForKeyFrame || m_bHasFirstIFrame) &&
        info.dwStartTime < m_dwSeekTime) {
        m_log.verbose("CPullParser::ReadFrame, Audio, !m_bHasFirstIFrame\r\n");
        return QERR_HTTP_DATA_NOT_READY;
    }
    // Zero means no earlier sound, as after a seek. From 10000 to 16000 ms the gap is 6000, above
    // the limit, so the frame is marked with its own start as the place of the loss.
    if (m_lastAudioStart != 0 && info.dwStartTime - m_lastAudioStart > kAudioGapMs) {
        info.dwReserved = info.dwStartTime - m_lastAudioStart;
        frame.lostAtMs = frame.startMs;
    }
    m_lastAudioStart = info.dwStartTime;
    // An empty packet is dropped, though its start time has already been noted for the next gap
    // test.
    return info.dwFrameSize == 0 ? QERR_HTTP_DATA_NOT_READY : QM2_OK;
}

// A sound whose codec the file does not name may be told by its first packet; until then its frames are taken to be
// at most a second of uncompressed samples.
QM2Result CPullParser::redescribeSoundWithoutCodec(std::uint32_t trackId) {
    // Costs nothing for other tracks or once the codec is known; until then the demultiplexer is
    // asked again with each sound packet.
    if (trackId != m_dwCurAudioTraceid || !m_audio || m_audio->codec != 0)
        return QM2_OK;
    SpliterAudioInfo info;
    if (m_piFormat->pfSpliterGetTrackInfo(hParser, trackId, &info, sizeof(info)) != QM2_OK)
        return QERR_TRACK_INFO;
    m_audio->codec = info.codec;
    m_audio->channels = info.channels;
    m_audio->bitsPerSample = info.bitsPerSample;
    m_audio->samplingRate = info.sampleRate;
    // One second in bytes: 44100 samples * 2 channels * 16 bits / 8 = 176400.
    m_audio->maxFrameSize = info.sampleRate * info.channels * info.bitsPerSample / 8;
    return QM2_OK;
}

// ---- Seeking ----

QM2Result CPullParser::Seek(std::int64_t& positionMs) {
    if (!hParser)
        return QERR_UNSUPPORTED;
    m_log.info("CPullParser::Seek, In, timepos:%lld\r\n", static_cast<long long>(positionMs));
    // Kept because seekTracks overwrites positionMs, and a repeated seek has to aim at the
    // original wish.
    const std::int64_t requested = positionMs;
    QM2Result result = seekTracks(positionMs);
    // The file's index may not reach the position yet: the seek is made again as more of the file comes in, and no
    // frame is read before that.
    m_pendingSeekMs = result == QERR_HTTP_DATA_NOT_READY ? std::optional(requested) : std::nullopt;
    // A new seek must not be held to the path that the input took for the previous one.
    m_pendingSeekFrom.reset();
    // Otherwise repeatStill would insert the picture from the old position after the jump.
    m_lStaticTagDuration = 0;
    m_savedKeyFrame.reset();
    // Even a seek that succeeded can lead to bytes outside the buffer. The caller then gets not
    // ready with nothing pending, so the next ReadFrame reads on without seeking again.
    if ((result == QM2_OK || m_pendingSeekMs) && moveInput())
        result = QERR_HTTP_DATA_NOT_READY;
    m_log.info("CPullParser::Seek, out, hr:0x%08x\r\n", result);
    return result;
}

// Places every track, then returns to the one whose data lies first in the file, so that reading
// in file order misses none of them. The picture goes first because it can only start at certain
// frames: asked for 10000 and landing on 8000, it makes the others aim at 8000 as well.
QM2Result CPullParser::seekTracks(std::int64_t& positionMs) {
    // Negative positions become 0, and the upper bound stays one short of the largest 32-bit
    // value.
    const auto requested = static_cast<std::uint32_t>(std::clamp<std::int64_t>(positionMs, 0, UINT32_MAX - 1));
    std::optional<std::uint32_t> best;
    std::uint64_t bestOffset = std::numeric_limits<std::uint64_t>::max();
    std::optional<std::uint32_t> bestTime;
    std::vector<std::uint32_t> order;
    if (m_dwCurVideoTraceid >= 0)
        order.push_back(static_cast<std::uint32_t>(m_dwCurVideoTraceid));
    for (const TrackInfo& track : m_tracks) {
        if (track.id != m_dwCurVideoTraceid && track.handler != 0)
            order.push_back(track.id);
    }
    QM2Result result = QM2_OK;
    for (const std::uint32_t id : order) {
        SpliterOffsetQuery query{id, bestTime.value_or(requested)};
        std::uint32_t size = sizeof(query);
        m_piFormat->pfSpliterGetConfig(hParser, SPLITER_CFG_OFFSET_OF_TIME, &query, &size);
        std::uint32_t time = query.timeMs;
        result = m_piFormat->pfSpliterSeek(hParser, id, &time, kSeekBefore);
        // A track that ends before the position is no obstacle to the others; any other failure
        // ends the round.
        if (result != QM2_OK && result != SOURCE_ERR_DATAEND)
            break;
        // The lowest offset wins, and its time becomes the target for the tracks after it.
        if (result == QM2_OK && query.offset < bestOffset) {
            best = id;
            bestOffset = query.offset;
            bestTime = time;
            m_dwSeekTime = time;
        }
        // The caller is told where the picture landed, even if another track's data lies earlier
        // in the file.
        if (id == m_dwCurVideoTraceid && result == QM2_OK)
            positionMs = time;
    }
    if (result == QM2_OK || result == SOURCE_ERR_DATAEND) {
        // No track could be placed, for instance because each had ended before the position.
        if (!best) {
            result = 0x1005;
        } else {
            std::uint32_t time = m_dwSeekTime;
            // The round left the demultiplexer at the last track's place, so the earliest one is
            // sought again.
            result = m_piFormat->pfSpliterSeek(hParser, *best, &time, kSeekBefore);
            if (result == QM2_OK) {
                // The state of the old position is cleared only after success. Resetting
                // m_lastAudioStart keeps the jump from being reported as lost sound.
                m_audioEnded = m_videoEnded = m_audioRanOut = m_videoRanOut = false;
                m_bHasFirstIFrame = false;
                m_lastAudioStart = 0;
                if (m_dwCurVideoTraceid < 0)
                    positionMs = m_dwSeekTime;
            }
        }
    }
    return result;
}

std::array<std::uint32_t, 2> CPullParser::playedValues() const {
    // Before a format is chosen there is no function table to ask, so the base class answers.
    return m_piFormat ? mp4::playedValues(*m_piFormat, hParser) : IBaseParser::playedValues();
}

} // namespace intake
