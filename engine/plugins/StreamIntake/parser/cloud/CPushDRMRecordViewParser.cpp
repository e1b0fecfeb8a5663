/*
 * Plays the chosen ranges of a protected recording. Each media record is unscrambled in place
 * where needed, then stamped by the base class if its time lies in the current range. The list of
 * ranges is used up from the front as time advances, and leaving a range makes video wait for a
 * key frame again.
 */
#include "CPushDRMRecordViewParser.h"

#include <utility>

namespace intake {

// Swaps neighbouring bytes at positions that advance by the key's bytes: steps 3 and 5 swap 2 with
// 3, 7 with 8, 10 with 11. Steps of at least 2 keep the pairs apart, so a second pass would undo
// the first; a record must pass once.
void descrambleCloudPayload(std::span<std::uint8_t> payload, std::string_view key) {
    std::size_t position = 0;
    for (std::size_t i = 0; !key.empty(); i = (i + 1) % key.size()) {
        const auto step = static_cast<std::uint8_t>(key[i]);
        position += step;
        if (step < 2 || position >= payload.size())
            return;
        std::swap(payload[position - 1], payload[position]);
    }
}

std::uint32_t CPushDRMRecordViewParser::bufferSize() const {
    constexpr std::uint32_t kBufferSize = 0x100000;
    return kBufferSize;
}

QM2Result CPushDRMRecordViewParser::Initialization(const ParserOpenParam& param) {
    const QM2Result result = CPushRecordingParser::Initialization(param);
    m_param.windowStartMs = m_param.windowEndMs = 0;
    m_param.loopDurationMs = 0;

    const std::int64_t pieceStart = param.ranges.empty() ? param.pieceStartMs : param.ranges.front().start;
    // Entry 0 bounds the whole, so the ranges start at 1. A piece starting at 100000 turns
    // 105000..110000 into 5000..10000.
    for (std::size_t i = 1; i < param.ranges.size(); ++i)
        m_listTimelineItem.push_back({param.ranges[i].start - pieceStart, param.ranges[i].end - pieceStart});
    m_llBasicTime = param.firstOfTimeline ? 0 : pieceStart - param.timelineStartMs;
    return result;
}

QM2Result CPushDRMRecordViewParser::Open() {
    const QM2Result result = CPushRecordingParser::Open();
    if (result == QM2_OK && !m_audio)
        m_llBasicTime = 0;
    return result;
}

QM2Result CPushDRMRecordViewParser::parseRecord(const Record& record, ParsedFrame& frame) {
    if (!record.header.isMedia())
        return kNextRecord;
    if (record.header.type == TRB::RecordType::AudioFrame || record.header.isKeyFrame())
        descrambleCloudPayload(record.body, m_param.key);
    if (isLeadingBFrame(record))
        return kNextRecord;
    if (record.header.type == TRB::RecordType::VideoFrame)
        m_repeater.sceneStandsStill(0);
    return takeMedia(record, frame);
}

bool CPushDRMRecordViewParser::stampAudio(ParsedFrame& frame) {
    // The range check goes first because it may clear m_videoStarted; sound then waits for the
    // picture too.
    return IsValidFrame(frame.startMs) && m_videoStarted && CPushRecordingParser::stampAudio(frame);
}

bool CPushDRMRecordViewParser::stampVideo(ParsedFrame& frame) {
    if (IsValidFrame(frame.startMs))
        return CPushRecordingParser::stampVideo(frame);
    // Later pictures may refer to the one dropped here, so video has to start afresh.
    m_videoStarted = false;
    return false;
}

bool CPushDRMRecordViewParser::IsValidFrame(std::uint32_t timeMs) {
    if (m_listTimelineItem.empty())
        return true;
    // The last range is never removed, since an empty list would let every frame through. With
    // 0..5000 and 8000..12000, a frame at 6000 moves on to the second range but is itself dropped.
    if (timeMs > m_listTimelineItem.front().end && m_listTimelineItem.size() > 1) {
        m_listTimelineItem.pop_front();
        m_videoStarted = false;
    }
    return timeMs >= m_listTimelineItem.front().start && timeMs <= m_listTimelineItem.front().end;
}

} // namespace intake
