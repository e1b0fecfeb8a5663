#pragma once

#include "CPushRecordingParser.h"

namespace intake {

/// Parses short pieces of a cloud recording that come one after the other, and plays them without the time in between.
/// A picture's span is the number of its piece; the journal gets each piece's id and each picture's recording time.
class CPushHighlightsParser final : public CPushRecordingParser {
public:
    CPushHighlightsParser() : CPushRecordingParser("CPushHighlightsParser") {}

    QM2Result Initialization(const ParserOpenParam& param) override;
    QM2Result Open() override;
    QM2Result Seek(std::int64_t& positionMs) override;
    bool IsSeekable() const override { return m_keyFrames.durationMs != 0; }
    std::optional<std::int64_t> seekOffset() const override { return m_seekOffset; }

    /// The playing time at which the piece after the current one starts.
    std::int64_t endOfPieceMs() const { return wrappingSum(m_llBasicTime, m_llFirstRawDuration); }

private:
    bool hasOpenTimeout() const override { return false; }
    bool hasDefaultAudio() const override { return false; }
    bool isValidType(TRB::RecordType type) const override;
    QM2Result scanRecord(const Record& record) override;
    QM2Result parseRecord(const Record& record, ParsedFrame& frame) override;
    KeyFrameRepeater::Situation repeatSituation() const override;
    bool stampVideo(ParsedFrame& frame) override;

    void followTimeline(const Record& record);
    void countPiece();

    std::int64_t m_llFirstRawDuration = 0;
    std::uint64_t m_llCurHighlightsIndex = 0; ///< The pieces met, also where no journal keeps their ids.
    std::optional<std::int64_t> m_seekOffset;
};

} // namespace intake
