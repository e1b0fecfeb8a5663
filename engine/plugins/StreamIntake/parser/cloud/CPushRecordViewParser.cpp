#include "CPushRecordViewParser.h"

namespace intake {
namespace {

using TRB::RecordType;
using TRB::StreamFrameHeader;

constexpr std::uint32_t kSilenceSpanMs = 33;

bool isAudioStaticTag(const StreamFrameHeader& header) {
    return header.type == RecordType::AudioFrame && header.flag == StreamFrameHeader::kStaticTagFlag &&
           header.dwBodySize == 0;
}

} // namespace

QM2Result CPushRecordViewParser::Initialization(const ParserOpenParam& param) {
    const QM2Result result = CPushRecordingParser::Initialization(param);
    m_log.info("CPushRecordViewParser::Initialization, m_bFirstTimeline4Parser:%d, m_lLoopDuration:%d, m_pDumpFile = "
               "0x%x, m_llTotalVideoDuration = %lld",
               param.firstOfTimeline, param.loopDurationMs, logAddress(param.dumpFile),
               static_cast<long long>(param.playedVideoMs));
    return result;
}

QM2Result CPushRecordViewParser::scanRecord(const Record& record) {
    const RecordType type = record.header.type;
    storeTimelineValue(record.header);
    if (type == cloud_record::kRawStartTime) {
        placeOnTimeline();
        // After a gap the pictures that the first B frames refer to were never recorded.
        m_checksFirstFrames = m_param.followsEndMs == 0 || m_item.StartTime != m_param.followsEndMs;
    }
    if (type == RecordType::KeyFrameTable)
        appendKeyFrameTable(record);
    if (type == cloud_record::kNextRawId && m_item.NextRawID == 0 && m_item.EndTime == 0) {
        m_log.info("CPushRecordViewParser::ParserSplitter, m_dwNextRawId == 0 & m_llEndTime_Raw == 0");
        m_bEnd = true;
        endTracks();
        return QM2_ERR_IPCAMERA_TIMELINE_END;
    }
    return scanTracks(record);
}

void CPushRecordViewParser::placeOnTimeline() {
    const std::int64_t offset = wrappingDifference(m_item.StartTime, m_param.timelineStartMs);
    if (m_item.StartTime != 0 && m_param.timelineStartMs != 0) {
        m_llBasicTime = m_param.firstOfTimeline ? 0 : offset;
        if (m_lStartTimeDiff == 0)
            m_lStartTimeDiff = static_cast<std::int32_t>(offset);
    }
    if (!m_param.firstOfTimeline && m_param.playedVideoMs != 0) {
        // The hole between two segments without sound is closed like one inside a segment.
        m_lStartTimeDiff4NoAudio = static_cast<std::int32_t>(wrappingDifference(offset, m_param.playedVideoMs));
        m_llBasicTime = m_param.playedVideoMs;
    }
}

QM2Result CPushRecordViewParser::parseRecord(const Record& record, ParsedFrame& frame) {
    const StreamFrameHeader& header = record.header;
    if (header.type == cloud_record::kPlaybackSpeed) {
        m_dwPlaybackSpeed = static_cast<std::uint32_t>(header.dwTimeSpan);
        return QM2_ERR_SPLITER_TIMELINE_SPEED_CHANGED;
    }

    switch (header.type) {
    case RecordType::AudioFrame:
        return isAudioStaticTag(header) ? takeSilence(record, frame) : takeMedia(record, frame);
    case RecordType::VideoFrame:
        if (isLeadingBFrame(record))
            break;
        m_repeater.sceneStandsStill(0);
        return takeMedia(record, frame);
    case RecordType::FaceInfo: return takeFaces(record, frame);
    case RecordType::KeyFrameTable: appendKeyFrameTable(record); break;
    case RecordType::VideoConfig:
        if (const auto config = readConfigBody(record.body, header.fisheyeBlockSize()))
            followVideoConfig(header, *config);
        else
            m_log.error("CPushRecordViewParser::LiveViewParse, wrong FishEyeParamLen:%d", header.fisheyeBlockSize());
        break;
    default: break;
    }
    return kNextRecord;
}

QM2Result CPushRecordViewParser::takeSilence(const Record& record, ParsedFrame& frame) {
    if (!m_audio || record.header.dwTimeSpan <= 0)
        return kNextRecord;
    // The tag counts bytes in place of a duration.
    m_silence.assign(static_cast<std::size_t>(record.header.dwTimeSpan), silentByteOf(m_audio->codec));
    frame = {FrameKind::Audio, m_silence, record.header.dwTimeStart, kSilenceSpanMs, StreamFrameHeader::kStaticTagFlag};
    return QM2_OK;
}

} // namespace intake
