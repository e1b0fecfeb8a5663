#pragma once

#include "engine/plugins/StreamIntake/parser/CPushParser.h"

namespace intake {

/// Parses what the stream transport delivers for one camera: its live view, or a recording that it plays from its card.
class CPushLiveViewParser : public CPushParser {
public:
    CPushLiveViewParser() : CPushParser("CPushLiveViewParser") {}

    QM2Result ReadFrame(ParsedFrame& frame) override;
    /// The position is the transport's business: this skips what is still on its way, up to the mark of the new data.
    QM2Result Seek(std::int64_t& positionMs) override;
    bool IsSeekable() const override { return m_param.seekable; }
    QM2Result GetConfig(const QM2Query& query) override;

    /// A clip of known length ends when its data runs out near that length, unless the player is paused. 0 for live.
    void setEventDuration(std::uint32_t durationMs) { m_param.eventDurationMs = durationMs; }
    void setPaused(bool paused);
    /// The card's segment is through, and nothing of the next has come.
    bool atSegmentEnd() const { return m_atSegmentEnd; }

protected:
    using CPushParser::CPushParser;

    std::uint32_t bufferSize() const override;
    bool isValidType(TRB::RecordType type) const override;
    QM2Result scanRecord(const Record& record) override;
    QM2Result parseRecord(const Record& record, ParsedFrame& frame) override;
    bool stampAudio(ParsedFrame& frame) override;
    bool stampVideo(ParsedFrame& frame) override;
    bool hasRunOut() override;

    /// Whether sound from before the first picture is dropped.
    virtual bool startsAtFirstPicture() const { return !IsSeekable(); }

    bool m_bHasChanged = false; ///< Skipping up to the mark of the new data.

private:
    void noteFocalZoom(const Record& record);
    void watchVideoGaps(const ParsedFrame& frame);
    void watchAudioStall(std::uint32_t videoTimeMs);
    void measureGop(std::uint32_t keyTimeMs);

    std::optional<FocalZoomInfo> m_unplacedZoom; ///< Still on the stream's clock.
    std::optional<std::uint32_t> m_noDataSince;
    std::uint32_t m_firstKeyTime = 0;
    std::uint32_t m_keyFramesSeen = 0;
    std::uint32_t m_dwVideoLostCount = 0;
    std::uint32_t m_dwVideoLostLength = 0;
    bool m_atSegmentEnd = false;
    bool m_bPaused = false;
};

} // namespace intake
