#include "CPushHighlightsParser.h"

#include <algorithm>
#include <tuple>

namespace intake {
namespace {

using TRB::RecordType;

constexpr std::uint32_t kStillIntervalMs = 1000;
/// More pictures than a source ever buffers. It bounds the journal when nobody asks for the times.
constexpr std::size_t kMaxDifferences = 20000;

} // namespace

QM2Result CPushHighlightsParser::Initialization(const ParserOpenParam& param) {
    m_llBasicTime = param.basicTimeMs;
    m_llCurHighlightsIndex = param.journal ? param.journal->ids.size() : 0;
    m_checksFirstFrames = param.firstOfTimeline;
    m_followsKeyFrameSets = false;
    const QM2Result result = CPushRecordingParser::Initialization(param);
    m_param.loopDurationMs = 0;
    m_param.dumpFile = nullptr;
    m_log.info("CPushHighlightsParser::Initialization,m_llTimelineStartTime = %lld, m_llBasicTime = %lld, "
               "m_bFirstTimeline4Parser = %d",
               static_cast<long long>(param.timelineStartMs), static_cast<long long>(m_llBasicTime),
               param.firstOfTimeline);
    return result;
}

QM2Result CPushHighlightsParser::Open() {
    const QM2Result result = CPushRecordingParser::Open();
    switch (result) {
    case QM2_OK:
    case QM2_ERR_IPCAMERA_TIMELINE_END:
    case QERR_HTTP_NOBUFFERS:
    case QERR_UNSUPPORTED:
    case QM2_ERR_TIMELINE_AUDIOVIDEO_CONFIG: return result;
    default: m_log.info("CPushHighlightsParser::Open, QM2_ERR_IPCAMERA_TIMELINE_END == hr"); return QERR_UNSUPPORTED;
    }
}

bool CPushHighlightsParser::isValidType(RecordType type) const {
    return type >= RecordType::AudioFrame && type <= cloud_record::kSessionId;
}

QM2Result CPushHighlightsParser::scanRecord(const Record& record) {
    if (record.header.type == cloud_record::kRawStartTime && cloud_record::wideValue(record.header) != 0 &&
        m_param.firstOfTimeline && m_param.timelineStartMs != 0)
        m_llBasicTime = 0;
    followTimeline(record);

    // Here the duration field of a configuration says nothing about a lens or about key frames.
    Record plain = record;
    plain.header.dwTimeSpan = 0;
    return scanTracks(plain);
}

void CPushHighlightsParser::countPiece() {
    // The journal outlives the parser of each piece, and numbers the pieces of the whole clip.
    if (m_param.journal)
        m_param.journal->ids.push_back(static_cast<std::uint64_t>(currentRawId()));
    m_llCurHighlightsIndex = m_param.journal ? m_param.journal->ids.size() : m_llCurHighlightsIndex + 1;
    m_log.info("CPushHighlightsParser::ParserSplitter, m_llCurHighlightsIndex = %lld",
               static_cast<long long>(m_llCurHighlightsIndex));
}

void CPushHighlightsParser::followTimeline(const Record& record) {
    const RecordType type = record.header.type;
    storeTimelineValue(record.header);
    if (type == cloud_record::kRawStartTime)
        m_lStartTimeDiff = static_cast<std::int32_t>(
            wrappingDifference(m_item.StartTime, wrappingSum(m_param.timelineStartMs, m_llBasicTime)));
    else if (type == cloud_record::kRawEndTime)
        m_llFirstRawDuration = wrappingDifference(m_item.EndTime, m_item.StartTime);
    else if (type == cloud_record::kCurrentRawId)
        countPiece();
    else if (type == cloud_record::kNextRawId && m_item.NextRawID == 0)
        m_log.info("CPushHighlightsParser::ParserSplitter, forhighlightsid m_dwNextRawId == 0");
    else if (type == RecordType::KeyFrameTable)
        appendKeyFrameTable(record);
}

QM2Result CPushHighlightsParser::parseRecord(const Record& record, ParsedFrame& frame) {
    if (record.header.isMedia())
        return isLeadingBFrame(record) ? kNextRecord : takeMedia(record, frame);

    if (record.header.type == RecordType::VideoConfig) {
        if (const auto config = readConfigBody(record.body, 0))
            setPendingVideo(m_pendingVideo.codec, config->codecData);
    } else if (!record.scanned) {
        if (record.header.type == cloud_record::kRawStartTime)
            m_llBasicTime = endOfPieceMs();
        followTimeline(record);
    }
    return kNextRecord;
}

KeyFrameRepeater::Situation CPushHighlightsParser::repeatSituation() const {
    return {.intervalMs = kStillIntervalMs, .minStillMs = kStillIntervalMs + 1, .soundless = true};
}

bool CPushHighlightsParser::stampVideo(ParsedFrame& frame) {
    if (!startVideo(frame))
        return false;
    frame.startMs = rebase(frame.startMs, *m_dwVBaseTimestamp);
    if (const std::uint32_t hole = closeHole(frame); hole != 0) {
        m_lStartTimeDiff = static_cast<std::int32_t>(m_lStartTimeDiff + hole);
        m_log.info("CPushHighlightsParser::ReadFrame, m_llBasicTime =%lld,  dwInterval = %d, m_dwLastTimeStamp = %ld, "
                   "m_lStartTimeDiff = %d, m_llFirstRawDuration =%lld",
                   static_cast<long long>(m_llBasicTime), hole, static_cast<long>(frame.startMs), m_lStartTimeDiff,
                   static_cast<long long>(m_llFirstRawDuration));
    }
    m_dwLastVideoTimeStamp = frame.startMs;

    HighlightsJournal* journal = m_param.journal;
    frame.spanMs = static_cast<std::uint32_t>(m_llCurHighlightsIndex);
    if (journal) {
        journal->differences.push_back({frame.startMs, m_lStartTimeDiff});
        if (journal->differences.size() > kMaxDifferences)
            journal->differences.pop_front();
    }
    return true;
}

QM2Result CPushHighlightsParser::Seek(std::int64_t& positionMs) {
    if (!IsSeekable() || (positionMs > 0 && !m_hasIndex))
        return QM2_OK;
    if (positionMs > m_param.windowEndMs)
        return QERR_UNSUPPORTED;

    // The same piece goes on, on the same clock.
    const auto bases = std::pair(m_audioBase, m_dwVBaseTimestamp);
    restart();
    std::tie(m_audioBase, m_dwVBaseTimestamp) = bases;
    forgetLastPicture();

    const auto& entries = m_keyFrames.entries;
    if (entries.empty()) {
        m_bEnd = true;
        endTracks();
        return QM2_OK;
    }
    const auto entry =
        std::find_if(entries.begin(), entries.end() - 1, [&](const auto& key) { return key.timeMs >= positionMs; });
    m_log.info("CPushHighlightsParser::Seek %d, find index %d, timestart %d, offset %d", static_cast<int>(positionMs),
               static_cast<int>(entry - entries.begin()), entry->timeMs, entry->position);
    positionMs = entry->timeMs;
    m_seekOffset = entry->position;
    return QERR_HTTP_DATA_NOT_READY;
}

} // namespace intake
