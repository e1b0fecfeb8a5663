#pragma once

#include "engine/plugins/StreamIntake/parser/CPushParser.h"

namespace intake {

/// What the parsers of the cloud store's recordings share: the key-frame index, the records that chain one segment to
/// the next, and the care for a recording that was cut in the middle of a group of pictures.
class CPushRecordingParser : public CPushParser {
public:
    QM2Result Open() override;
    void Flush() override;
    QM2Result Seek(std::int64_t&) override { return QM2_OK; }
    bool IsSeekable() const override { return true; }
    /// Ignored once the stream has shown that it keeps the time line itself.
    void SetBasicTime(std::int64_t timeMs) override;

    /// The bounds of the current segment and the ids of the next; nothing until the stream has stated either.
    std::optional<TimelineItem> announcedItem() const;
    /// The stream names its successors.
    bool isOpenEnded() const { return m_nextRawIdSeen; }
    std::int64_t currentRawId() const { return m_llCurrentRawId; }
    std::int64_t sessionId() const { return m_llSessionId; }
    std::int64_t rawStartTime() const { return m_item.StartTime; }
    std::int64_t rawEndTime() const { return m_item.EndTime; }
    /// Recording time less playing time.
    std::int32_t startTimeDiff() const { return m_lStartTimeDiff; }
    /// The time of the last picture, in a recording whose holes are closed.
    std::uint32_t lastTimeStamp() const { return m_dwLastTimeStamp.value_or(0); }

protected:
    using CPushParser::CPushParser;

    bool isValidType(TRB::RecordType type) const override;
    KeyFrameRepeater::Situation repeatSituation() const override;
    bool stampAudio(ParsedFrame& frame) override;
    bool stampVideo(ParsedFrame& frame) override;
    QM2Result scanFailed(QM2Result result) override;
    /// The dump file gets the pictures that the source gets, not those passed over.
    void delivered(const Record& record, const ParsedFrame& frame) override;

    void storeTimelineValue(const TRB::StreamFrameHeader& header);
    QM2Result scanTracks(const Record& record);
    bool isLeadingBFrame(const Record& record);
    /// Closes a hole in front of this picture; returns how much time that took out.
    std::uint32_t closeHole(ParsedFrame& frame);
    /// The next picture follows a seek, not a hole.
    void forgetLastPicture() { m_dwLastTimeStamp.reset(); }
    void dump(ByteView bytes) const;

    TimelineItem m_item;
    std::int32_t m_lStartTimeDiff = 0;
    std::int32_t m_lStartTimeDiff4NoAudio = 0;
    bool m_checksFirstFrames = true;
    bool m_hasIndex = false;

private:
    void takeIndex(const Record& record);

    std::int64_t m_llCurrentRawId = 0;
    std::int64_t m_llSessionId = 0;
    std::optional<std::uint32_t> m_dwLastTimeStamp;
    bool m_nextRawIdSeen = false;
};

} // namespace intake
