#include "CPushLiveViewParser.h"

namespace intake {
namespace {

using TRB::RecordType;

constexpr RecordType kLastOrdinaryType{16};
constexpr std::uint32_t kLostVideoGapMs = 1000;
constexpr std::uint32_t kAudioStallMs = 10000;
constexpr std::uint32_t kGopsMeasured = 4;

constexpr std::int64_t kEventEndToleranceMs = 500;
constexpr std::int64_t kEventOverdueMs = 1000;
constexpr std::int64_t kDownloadSilenceMs = 4000;

} // namespace

std::uint32_t CPushLiveViewParser::bufferSize() const {
    return m_param.setTopBox ? 2 * kDefaultBufferSize : kDefaultBufferSize;
}

bool CPushLiveViewParser::isValidType(RecordType type) const {
    return (type >= RecordType::AudioFrame && type <= kLastOrdinaryType) || type == RecordType::EndOfStream ||
           type == RecordType::PlaybackNewData || type == RecordType::SegmentEnd;
}

QM2Result CPushLiveViewParser::scanRecord(const Record& record) {
    switch (record.header.type) {
    case RecordType::AudioConfig: return scanConfig(record, readConfigBody(record.body, 0), !m_param.multiPlay);
    case RecordType::VideoConfig:
        if (!m_video || m_video->data.empty())
            followRotation(record.header);
        return scanConfig(record, readConfigBody(record.body, record.header.fisheyeBlockSize()), !m_param.multiPlay);
    case RecordType::KeyFrameTable: appendKeyFrameTable(record); return kNextRecord;
    case RecordType::FocalZoom: noteFocalZoom(record); return kNextRecord;
    default: return kNextRecord;
    }
}

QM2Result CPushLiveViewParser::parseRecord(const Record& record, ParsedFrame& frame) {
    if (m_bHasChanged) {
        m_bHasChanged = record.header.type != RecordType::PlaybackNewData;
        return kNextRecord;
    }

    switch (record.header.type) {
    case RecordType::AudioFrame:
    case RecordType::VideoFrame: m_atSegmentEnd = false; return takeMedia(record, frame);
    case RecordType::FaceInfo: return takeFaces(record, frame);
    case RecordType::EndOfStream: m_bEnd = true; return SOURCE_ERR_DATAEND;
    case RecordType::VideoConfig:
        if (const auto config = readConfigBody(record.body, record.header.fisheyeBlockSize())) {
            followVideoConfig(record.header, *config);
            followRotation(record.header);
        }
        break;
    case RecordType::KeyFrameTable: appendKeyFrameTable(record); break;
    case RecordType::FocalZoom: noteFocalZoom(record); break;
    case RecordType::SegmentEnd: m_atSegmentEnd = true; break;
    default: break;
    }
    return kNextRecord;
}

void CPushLiveViewParser::noteFocalZoom(const Record& record) {
    m_unplacedZoom = {record.header.dwTimeStart, record.header.dwSeqNum != 0};
}

QM2Result CPushLiveViewParser::ReadFrame(ParsedFrame& frame) {
    if (bufferedBytes() != 0)
        m_noDataSince.reset();
    return CPushParser::ReadFrame(frame);
}

bool CPushLiveViewParser::stampAudio(ParsedFrame& frame) {
    if (m_param.multiPlay || (startsAtFirstPicture() && m_video && !m_videoStarted))
        return false;
    startAudio(frame);
    if (startsAtFirstPicture() && elapsedMs(frame.startMs, *m_audioBase) < 0)
        return false;
    frame.startMs = rebase(frame.startMs, *m_audioBase);
    return true;
}

bool CPushLiveViewParser::stampVideo(ParsedFrame& frame) {
    if (!startVideo(frame))
        return false;
    if (m_unplacedZoom) {
        m_FocalZoomInfo = {rebase(m_unplacedZoom->startMs, *m_dwVBaseTimestamp), m_unplacedZoom->enabled};
        m_unplacedZoom.reset();
    }

    frame.startMs = rebase(frame.startMs, *m_dwVBaseTimestamp);
    watchVideoGaps(frame);
    watchAudioStall(frame.startMs);
    if (frame.sync)
        measureGop(frame.startMs);
    m_dwLastVideoTimeStamp = frame.startMs;
    return true;
}

void CPushLiveViewParser::watchVideoGaps(const ParsedFrame& frame) {
    const std::int64_t gap = elapsedMs(frame.startMs, m_dwLastVideoTimeStamp);
    if (m_param.dataCollection && frame.sync && gap > kLostVideoGapMs) {
        ++m_dwVideoLostCount;
        m_dwVideoLostLength += static_cast<std::uint32_t>(gap);
    }
}

void CPushLiveViewParser::watchAudioStall(std::uint32_t videoTimeMs) {
    if (m_bIsNeedMuteAudio || m_dwLastAudioTimeStamp == 0 ||
        elapsedMs(videoTimeMs, m_dwLastAudioTimeStamp) <= kAudioStallMs)
        return;
    m_bIsNeedMuteAudio = true;
    m_log.info("%s::ReadFrame, no sound since %u, m_bIsNeedMuteAudio:1", m_name, m_dwLastAudioTimeStamp);
}

void CPushLiveViewParser::measureGop(std::uint32_t keyTimeMs) {
    if (m_dwGopSpan != 0)
        return;
    // The first group is left out: a camera cuts it short for a new viewer.
    const std::uint32_t index = m_keyFramesSeen++;
    if (index == 1)
        m_firstKeyTime = keyTimeMs;
    else if (index == 1 + kGopsMeasured)
        m_dwGopSpan = (keyTimeMs - m_firstKeyTime) / kGopsMeasured;
}

bool CPushLiveViewParser::hasRunOut() {
    const std::int64_t duration = m_param.eventDurationMs;
    if (duration == 0 || m_bPaused)
        return false;
    const std::uint32_t now = m_param.now();
    m_noDataSince = m_noDataSince.value_or(now);
    const std::int64_t silence = now - *m_noDataSince;

    const auto isOver = [&](std::int64_t last) {
        return last != 0 && (last >= duration - kEventEndToleranceMs || last + silence >= duration + kEventOverdueMs ||
                             (m_param.dumpConvert && silence > kDownloadSilenceMs));
    };
    return isOver(m_dwLastAudioTimeStamp) || isOver(m_dwLastVideoTimeStamp);
}

void CPushLiveViewParser::setPaused(bool paused) {
    m_bPaused = paused;
    m_noDataSince.reset();
}

QM2Result CPushLiveViewParser::Seek(std::int64_t&) {
    if (!IsSeekable())
        return QM2_OK;
    m_log.info("%s::Seek, out llBufDataLen:%zu", m_name, bufferedBytes());
    restart();
    m_bHasChanged = true;
    m_noDataSince.reset();
    return QERR_HTTP_DATA_NOT_READY;
}

QM2Result CPushLiveViewParser::GetConfig(const QM2Query& query) {
    if (query.id() == QM2_CFG_COMMON_DATA_COLLECT_LOST_VIDEO_COUNT)
        return query.answer(QM2_CFG_COMMON_DATA_COLLECT_LOST_VIDEO_COUNT, m_dwVideoLostCount);
    if (query.id() == QM2_CFG_COMMON_DATA_COLLECT_LOST_VIDEO_LENGTH)
        return query.answer(QM2_CFG_COMMON_DATA_COLLECT_LOST_VIDEO_LENGTH, m_dwVideoLostLength);
    return QM2_OK;
}

} // namespace intake
