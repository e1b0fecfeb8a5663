#include "CPushRecordingParser.h"

#include "engine/common/bitstream/H264Probe.h"
#include "engine/plugins/StreamIntake/parser/VideoSpec.h"

#include <ostream>

namespace intake {
namespace {

using TRB::RecordType;

constexpr std::int64_t kHoleMs = 3000;
constexpr std::uint32_t kSlowRepeatFromMs = 5000;
constexpr std::uint32_t kSlowRepeatIntervalMs = 1000;

} // namespace

QM2Result CPushRecordingParser::Open() {
    const QM2Result result = CPushParser::Open();
    if (result == QM2_OK && m_hasIndex) {
        if (m_video)
            m_video->durationMs = m_pendingVideo.durationMs = m_keyFrames.durationMs;
        if (m_audio)
            m_audio->durationMs = m_keyFrames.durationMs;
    }
    return result;
}

QM2Result CPushRecordingParser::scanFailed(QM2Result result) {
    if (result == QM2_ERR_TIMELINE_AUDIOVIDEO_CONFIG)
        return result;
    // Whatever else stopped the search, the source takes the segment for one that it cannot play.
    m_log.info("%s::Open, QM2_ERR_IPCAMERA_TIMELINE_END == hr", m_name);
    return QERR_UNSUPPORTED;
}

void CPushRecordingParser::Flush() {
    const bool known = m_keyFrames.durationMs != 0;
    if (!known)
        m_keyFrames.durationMs = m_param.windowEndMs - m_param.windowStartMs;
    if (!m_bEnd)
        m_log.info(known ? "%s::Flush 1, m_dwDuration = %lu." : "%s::Flush 2, m_dwDuration = %lu.", m_name,
                   static_cast<unsigned long>(m_keyFrames.durationMs));
    CPushParser::Flush();
}

void CPushRecordingParser::SetBasicTime(std::int64_t timeMs) {
    if (!m_nextRawIdSeen)
        m_llBasicTime = timeMs;
}

std::optional<TimelineItem> CPushRecordingParser::announcedItem() const {
    const bool stated = (m_item.StartTime != 0 && m_item.EndTime != 0) || m_item.NextRawID != 0;
    return stated ? std::optional(m_item) : std::nullopt;
}

bool CPushRecordingParser::isValidType(RecordType type) const {
    return type >= RecordType::AudioFrame && type <= cloud_record::kGopSize;
}

void CPushRecordingParser::storeTimelineValue(const TRB::StreamFrameHeader& header) {
    using namespace cloud_record;
    const std::pair<RecordType, std::int64_t*> wideValues[] = {
        {kRawStartTime, &m_item.StartTime},      {kRawEndTime, &m_item.EndTime},     {kNextRawId, &m_item.NextRawID},
        {kNextSectionId, &m_item.NextSectionID}, {kCurrentRawId, &m_llCurrentRawId}, {kSessionId, &m_llSessionId},
    };
    for (const auto& [type, value] : wideValues) {
        if (type == header.type)
            *value = wideValue(header);
    }
    if (header.type == kNextIndexId)
        m_item.NextIndexID = static_cast<std::int32_t>(header.dwTimeStart);
    m_nextRawIdSeen = m_nextRawIdSeen || header.type == kNextRawId;
}

QM2Result CPushRecordingParser::scanTracks(const Record& record) {
    if (record.header.type == RecordType::FileIndex)
        takeIndex(record);
    if (!record.header.isConfig())
        return kNextRecord;

    const bool isFirstVideoConfig = record.header.type == RecordType::VideoConfig && m_pendingVideo.data.empty();
    const std::size_t fisheyeSize =
        record.header.type == RecordType::VideoConfig ? record.header.fisheyeBlockSize() : 0;
    const QM2Result result = scanConfig(record, readConfigBody(record.body, fisheyeSize), true);
    if (isFirstVideoConfig && !m_pendingVideo.data.empty() && m_param.dumpFile) {
        const auto parameterSets = record.body.subspan(TRB::StreamFrameHeader::kConfigCodecsSize);
        m_log.info("%s::ParserSplitter m_VideoSpecData4Change[m_dwCurVideoTraceid].dwInfoSize = %d, ", m_name,
                   static_cast<int>(parameterSets.size()));
        dump(parameterSets);
    }
    return result;
}

void CPushRecordingParser::takeIndex(const Record& record) {
    auto index = KeyFrameTable::read(record.body);
    if (!index)
        return;
    if (m_param.windowEndMs > m_param.windowStartMs)
        index->narrow(m_param.windowStartMs, m_param.windowEndMs);
    m_keyFrames = std::move(*index);
    m_hasIndex = true;
}

bool CPushRecordingParser::isLeadingBFrame(const Record& record) {
    if (!m_checksFirstFrames || record.header.type != RecordType::VideoFrame || record.body.empty())
        return false;
    // B frames before the first P frame refer to the group that the cut took away.
    const int type = VideoFrameKeyType(m_pendingVideo.codec, record.body);
    m_checksFirstFrames = type != kH264SliceP;
    if (type == kH264SliceP)
        m_log.info("%s::ReadFrame, first P frame", m_name);
    else if (type == kH264SliceB)
        m_log.info("%s::ReadFrame, first B frames", m_name);
    return type == kH264SliceB;
}

KeyFrameRepeater::Situation CPushRecordingParser::repeatSituation() const {
    auto situation = CPushParser::repeatSituation();
    if (m_dwLastAudioTimeStamp >= kSlowRepeatFromMs)
        situation.intervalMs = situation.minStillMs = kSlowRepeatIntervalMs;
    return situation;
}

bool CPushRecordingParser::stampAudio(ParsedFrame& frame) {
    startAudio(frame);
    if (m_dwVBaseTimestamp && elapsedMs(*m_dwVBaseTimestamp, *m_audioBase) < 0) {
        m_log.info("%s::ReadFrame, Audio base adjust %lu, first ts %lu", m_name,
                   static_cast<unsigned long>(*m_dwVBaseTimestamp), static_cast<unsigned long>(*m_audioBase));
        m_audioBase = m_dwVBaseTimestamp;
    }
    frame.startMs = rebase(frame.startMs, *m_audioBase) + m_param.loopDurationMs;
    return true;
}

bool CPushRecordingParser::stampVideo(ParsedFrame& frame) {
    if (!startVideo(frame))
        return false;
    frame.startMs = rebase(frame.startMs, *m_dwVBaseTimestamp) + m_param.loopDurationMs;
    if (!m_audio) {
        // No sound makes the clock jump a hole, so the pictures close ranks. The span tells the player by how much.
        if (const std::uint32_t hole = closeHole(frame); hole != 0) {
            m_lStartTimeDiff4NoAudio = static_cast<std::int32_t>(m_lStartTimeDiff4NoAudio + hole);
            m_log.info("%s::ReadFrame, m_lStartTimeDiff4NoAudio =%ld,  dwInterval = %d, m_dwLastTimeStamp = %ld",
                       m_name, static_cast<long>(m_lStartTimeDiff4NoAudio), hole, static_cast<long>(frame.startMs));
        }
        frame.spanMs = static_cast<std::uint32_t>(m_lStartTimeDiff4NoAudio);
    }
    m_dwLastVideoTimeStamp = frame.startMs;
    return true;
}

std::uint32_t CPushRecordingParser::closeHole(ParsedFrame& frame) {
    const std::int64_t jump = elapsedMs(frame.startMs, m_dwLastTimeStamp.value_or(frame.startMs));
    const std::uint32_t hole = jump > kHoleMs ? static_cast<std::uint32_t>(jump) : 0;
    m_llBasicTime = wrappingDifference(m_llBasicTime, hole);
    frame.startMs -= hole;
    m_dwLastTimeStamp = frame.startMs;
    return hole;
}

void CPushRecordingParser::delivered(const Record& record, const ParsedFrame& frame) {
    if (frame.kind == FrameKind::Video && record.header.type == RecordType::VideoFrame)
        dump(record.body);
}

void CPushRecordingParser::dump(ByteView bytes) const {
    if (m_param.dumpFile)
        m_param.dumpFile->write(reinterpret_cast<const char*>(bytes.data()),
                                static_cast<std::streamsize>(bytes.size()));
}

} // namespace intake
