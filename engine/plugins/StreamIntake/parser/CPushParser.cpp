#include "CPushParser.h"

#include "VideoSpec.h"

#include <algorithm>
#include <utility>

namespace intake {
namespace {

using TRB::RecordType;
using TRB::StreamFrameHeader;

constexpr std::uint32_t kDefaultOpenTimeoutMs = 15000;
constexpr std::uint32_t kQuarterTurn = 90;

void measurePicture(VideoFormat& video) {
    const auto size = VideoPictureSize(video.codec, video.data.info);
    if (!size)
        return;
    const bool onItsSide = video.rotationDegrees % (2 * kQuarterTurn) != 0;
    video.width = onItsSide ? size->height : size->width;
    video.height = onItsSide ? size->width : size->height;
    video.maxFrameSize = size->width * size->height;
}

} // namespace

std::int64_t elapsedMs(std::uint32_t timeMs, std::uint32_t baseMs) {
    // A stream may run for weeks, but no frame lies more than days before its base.
    constexpr std::uint32_t kLongestRun = 0xF0000000;
    const std::uint32_t ahead = timeMs - baseMs;
    return ahead <= kLongestRun ? std::int64_t{ahead} : std::int64_t{static_cast<std::int32_t>(ahead)};
}

QM2Result CPushParser::Initialization(const ParserOpenParam& param) {
    m_param = param;
    if (m_param.openTimeoutMs == 0)
        m_param.openTimeoutMs = kDefaultOpenTimeoutMs;
    return m_ring.Alloc(bufferSize()) == 0 ? QM2_OK : QERR_NO_MEMORY;
}

// ---- The buffer ----

std::span<std::uint8_t> CPushParser::writeBuffer() {
    // The transport hands over whole records only, so the room offered must be large. Asking for all of it moves the
    // unread bytes to the front, which is cheap only when they are the start of a single record.
    const std::uint32_t capacity = m_ring.GetCapacity();
    const std::uint32_t held = m_ring.GetDataLength();
    if (held == capacity || (!m_starved && held >= capacity / 2))
        return {};
    std::uint32_t length = 0;
    std::uint8_t* room = m_ring.GetWritePtr(m_starved ? capacity - held : capacity / 4, &length, false);
    return {room, length};
}

void CPushParser::commit(std::size_t length) {
    m_ring.Commit(static_cast<std::uint32_t>(length));
}

std::span<std::uint8_t> CPushParser::unread() {
    std::uint32_t length = 0;
    std::uint8_t* bytes = m_ring.GetReadPtr(0, &length);
    return {bytes, length};
}

void CPushParser::consume(std::size_t length) {
    m_ring.Consume(static_cast<std::uint32_t>(length));
    m_scannedBytes -= std::min(m_scannedBytes, length);
    m_starved = false;
}

QM2Result CPushParser::awaitInput(QM2Result result) {
    m_starved = true;
    return result;
}

std::optional<CPushParser::Framing> CPushParser::framingOf(ByteView bytes) const {
    const auto header = StreamFrameHeader::parse(bytes);
    if (!header)
        return std::nullopt;
    return Framing{*header, StreamFrameHeader::kSize, header->recordSize()};
}

QM2Result CPushParser::cutRecord(std::size_t offset, Record& record) {
    const auto bytes = unread().subspan(offset);
    const auto framing = framingOf(bytes);
    if (!framing)
        return awaitInput(QERR_HTTP_NOBUFFERS);

    record.header = framing->header;
    record.scanned = offset < m_scannedBytes;
    if (m_open && !record.scanned && !isValidType(record.header.type)) {
        m_log.error("%s::LiveViewParse_FullRelay, type WRONG! type:%d", m_name, static_cast<int>(record.header.type));
        return QM2_ERR_IPCAMERA_DATA_FORMAT;
    }
    if (framing->size > m_ring.GetCapacity() ||
        framing->bodyOffset + std::uint64_t{record.header.dwBodySize} > framing->size) {
        m_log.error("%s, a record with a body of %u bytes does not fit", m_name, record.header.dwBodySize);
        return QM2_ERR_IPCAMERA_DATA_FORMAT;
    }
    if (framing->size > bytes.size())
        return awaitInput(QERR_HTTP_NOBUFFERS);

    record.bytes = bytes.first(framing->size);
    record.body = record.bytes.subspan(framing->bodyOffset, record.header.dwBodySize);
    return QM2_OK;
}

// ---- Opening ----

QM2Result CPushParser::Open() {
    if (m_open)
        return QM2_OK;
    if (!m_openTick && bufferedBytes() != 0)
        m_openTick = m_param.now();

    QM2Result result = scanHeader();
    if (result == QERR_HTTP_NOBUFFERS)
        return waitOrGiveUp();
    if (result != QM2_OK && result != QM2_ERR_IPCAMERA_TIMELINE_END)
        result = scanFailed(result);
    m_open = result == QM2_OK || result == QM2_ERR_IPCAMERA_TIMELINE_END;
    if (result == QM2_OK && hasDefaultAudio()) {
        ConfigAudioSpec(fourcc::kG711A);
        m_log.info("%s::Open, m_bHasAudio=%d, m_bHasAudioSpec=%d", m_name, m_audio.has_value(),
                   m_audio && !m_audio->data.empty());
    }
    m_log.info("%s::Open Out, hr:%d", m_name, result);
    return result;
}

QM2Result CPushParser::scanHeader() {
    QM2Result result = kNextRecord;
    while (result == kNextRecord) {
        Record record;
        if (const QM2Result cut = cutRecord(m_scannedBytes, record); cut != QM2_OK)
            return cut;
        result = scanRecord(record);
        if (m_keepsScannedRecords)
            m_scannedBytes += record.bytes.size();
        else
            consume(record.bytes.size());
    }
    return result;
}

QM2Result CPushParser::waitOrGiveUp() {
    const bool timedOut = hasOpenTimeout() && m_openTick && m_param.now() - *m_openTick > m_param.openTimeoutMs;
    const bool full = bufferedBytes() == m_ring.GetCapacity();
    if (!timedOut && !full && !m_bEnd)
        return QERR_HTTP_NOBUFFERS;
    if (timedOut)
        m_log.error("%s::Open, Timeout %d", m_name, m_param.openTimeoutMs);
    if (m_bEnd)
        return QM2_ERR_STREAMING_N_TIMEOUT;
    return lacksCodecData() ? QM2_ERR_TIMELINE_AUDIOVIDEO_CONFIG : QM2_ERR_IPCAMERA_DATA_FORMAT;
}

bool CPushParser::lacksCodecData() const {
    return (m_video && m_video->data.empty()) || (m_audio && m_audio->data.empty());
}

QM2Result CPushParser::scanConfig(const Record& record, std::optional<ConfigBody> config, bool takeAudio) {
    if (!config)
        return QM2_ERR_IPCAMERA_DATA_FORMAT;
    m_keepsScannedRecords = true;
    announceVideo(config->videoCodec);
    if (takeAudio)
        announceAudio(config->audioCodec);

    const bool forVideo = record.header.type == RecordType::VideoConfig;
    if (forVideo ? m_video && m_video->data.empty() : m_audio && m_audio->data.empty()) {
        if (config->codecData.empty())
            return QM2_ERR_TIMELINE_AUDIOVIDEO_CONFIG;
        if (forVideo) {
            followVideoConfig(record.header, *config);
            adoptPendingVideo();
        } else {
            m_audio->data.info.assign(config->codecData.begin(), config->codecData.end());
        }
    }
    return (m_video || m_audio) && !lacksCodecData() ? QM2_OK : kNextRecord;
}

void CPushParser::announceVideo(QM2FourCC codec) {
    if (codec == 0 || m_video)
        return;
    m_log.info("%s::ParserSplitter, codec video %d", m_name, codec);
    m_video.emplace().codec = m_pendingVideo.codec = codec;
}

void CPushParser::announceAudio(QM2FourCC codec) {
    if (codec == 0 || m_audio)
        return;
    // The decoder finds the rate and the channels in the codec data.
    AudioFormat& audio = m_audio.emplace();
    audio.codec = codec;
    audio.bitsPerSample = 16;
    audio.maxFrameSize = kMaxAudioFrameSize;
}

// ---- Changes of the picture ----

void CPushParser::setPendingVideo(QM2FourCC codec, ByteView parameterSets) {
    VideoFormat& video = m_pendingVideo;
    if (parameterSets.empty() || (codec == video.codec && std::ranges::equal(parameterSets, video.data.info)))
        return;
    video.codec = codec;
    video.data.info.assign(parameterSets.begin(), parameterSets.end());
    measurePicture(video);
    m_log.info("%s, codec %d, picWidth %d, picHeight %d", m_name, codec, video.width, video.height);
}

void CPushParser::followVideoConfig(const StreamFrameHeader& header, const ConfigBody& config) {
    if (header.onlyKeyFrames())
        m_repeater.onlyKeyFramesAnnounced();
    if (config.fisheye)
        m_pendingFisheye = *config.fisheye;
    setPendingVideo(config.videoCodec != 0 ? config.videoCodec : m_pendingVideo.codec, config.codecData);
}

void CPushParser::followRotation(const StreamFrameHeader& header) {
    constexpr unsigned kQuarterTurns = 4;
    if (const auto index = header.rotationIndex()) {
        m_pendingVideo.rotationDegrees = *index < kQuarterTurns ? *index * kQuarterTurn : 0;
        measurePicture(m_pendingVideo);
    }
}

void CPushParser::adoptPendingVideo() {
    m_video = m_pendingVideo;
    m_fisheye = m_pendingFisheye;
}

void CPushParser::appendKeyFrameTable(const Record& record) {
    if (record.scanned)
        return;
    if (const auto table = KeyFrameTable::read(record.body))
        m_keyFrames.append(*table);
}

// ---- Frames ----

QM2Result CPushParser::ReadFrame(ParsedFrame& frame) {
    const QM2Result result = nextFrame(frame);
    if (result == SOURCE_ERR_DATAEND ||
        (result == QERR_HTTP_NOBUFFERS && (m_bEnd || (bufferedBytes() == 0 && hasRunOut()))))
        return finish();
    if (result == QERR_HTTP_NOBUFFERS)
        return repeatKeyFrame(frame, true) ? QM2_OK : QERR_HTTP_DATA_NOT_READY;
    if (result == QM2_ERR_IPCAMERA_DATA_FORMAT)
        endTracks();
    return result;
}

QM2Result CPushParser::nextFrame(ParsedFrame& frame) {
    while (!repeatKeyFrame(frame, false)) {
        Record record;
        if (const QM2Result cut = cutRecord(0, record); cut != QM2_OK)
            return cut;
        // The bytes stay where they are until the next write.
        consume(record.bytes.size());
        const QM2Result result = parseRecord(record, frame);
        if (result != QM2_OK && result != kNextRecord)
            return result;
        if (result == QM2_OK && stamp(frame)) {
            delivered(record, frame);
            return QM2_OK;
        }
    }
    return QM2_OK;
}

QM2Result CPushParser::finish() {
    if (!m_videoEnded && m_bEnd)
        m_log.info("%s::ReadFrame, bEnd = QTrue.", m_name);
    if (!m_videoEnded)
        m_log.info("%s::ReadFrame, SOURCE_ERR_DATAEND.", m_name);
    endTracks();
    return QERR_HTTP_DATA_NOT_READY;
}

QM2Result CPushParser::takeMedia(const Record& record, ParsedFrame& frame) {
    const StreamFrameHeader& header = record.header;
    const bool isVideo = header.type == RecordType::VideoFrame;
    if (isVideo ? !m_video : !m_audio)
        return kNextRecord;
    if (header.isStaticTag()) {
        m_repeater.sceneStandsStill(header.dwTimeSpan);
        return kNextRecord;
    }

    const auto spanMs = static_cast<std::uint32_t>(std::max<std::int16_t>(header.dwTimeSpan, 0));
    frame = {isVideo ? FrameKind::Video : FrameKind::Audio, record.body, header.dwTimeStart, spanMs,
             isVideo ? header.flag : 1u};
    if (isVideo) {
        m_repeater.pictureArrived(frame, m_param.now());
        if (frame.sync && m_followsKeyFrameSets)
            setPendingVideo(m_pendingVideo.codec, VideoSpecFind(m_pendingVideo.codec, frame.data));
    }
    return QM2_OK;
}

QM2Result CPushParser::takeFaces(const Record& record, ParsedFrame& frame) {
    if (!m_videoStarted || !readFaces(record.body, m_faces))
        return kNextRecord;
    frame = {FrameKind::Faces, m_faces, rebase(record.header.dwTimeStart, *m_dwVBaseTimestamp)};
    return QM2_OK;
}

KeyFrameRepeater::Situation CPushParser::repeatSituation() const {
    return {
        .intervalMs = kRepeatIntervalMs, .minStillMs = kRepeatIntervalMs, .soundless = m_bIsNeedMuteAudio || !m_audio};
}

bool CPushParser::repeatKeyFrame(ParsedFrame& frame, bool awaitingInput) {
    if (!m_videoStarted)
        return false;
    auto situation = repeatSituation();
    situation.soundAhead = m_dwLastAudioTimeStamp > std::uint64_t{m_dwLastVideoTimeStamp} + situation.intervalMs;
    situation.awaitingInput = awaitingInput;
    situation.now = awaitingInput ? m_param.now() : 0;
    return m_repeater.repeat(situation, frame) && stamp(frame);
}

// ---- The clock ----

bool CPushParser::stamp(ParsedFrame& frame) {
    if (frame.kind == FrameKind::Faces)
        return true;
    if (frame.kind == FrameKind::Video)
        return stampVideo(frame);
    if (!stampAudio(frame))
        return false;
    m_dwLastAudioTimeStamp = frame.startMs;
    m_bIsNeedMuteAudio = false;
    return true;
}

bool CPushParser::startVideo(const ParsedFrame& frame) {
    m_videoStarted = m_videoStarted || frame.sync;
    // The tracks of a stream with an index each start at their own first frame.
    if (m_videoStarted && !m_dwVBaseTimestamp)
        m_dwVBaseTimestamp = m_audioBase && m_keyFrames.durationMs == 0 ? *m_audioBase : frame.startMs;
    return m_videoStarted;
}

void CPushParser::startAudio(const ParsedFrame& frame) {
    if (!m_audioBase)
        m_audioBase = m_dwVBaseTimestamp && m_keyFrames.durationMs == 0 ? *m_dwVBaseTimestamp : frame.startMs;
}

std::uint32_t CPushParser::rebase(std::uint32_t timeMs, std::uint32_t baseMs) const {
    return static_cast<std::uint32_t>(std::max<std::int64_t>(wrappingSum(elapsedMs(timeMs, baseMs), m_llBasicTime), 0));
}

void CPushParser::restart() {
    m_ring.Reset();
    m_scannedBytes = 0;
    m_starved = true;
    m_audioBase.reset();
    m_dwVBaseTimestamp.reset();
    m_dwLastAudioTimeStamp = m_dwLastVideoTimeStamp = 0;
    m_repeater.reset();
    m_videoStarted = m_bEnd = m_audioEnded = m_videoEnded = false;
}

} // namespace intake
