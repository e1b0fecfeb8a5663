#pragma once

#include "CPushRecordingParser.h"

namespace intake {

/// Parses one segment of a cloud recording. The segment's own start time puts its frames on the timeline's clock, so
/// that the times run on from one segment to the next.
class CPushRecordViewParser final : public CPushRecordingParser {
public:
    CPushRecordViewParser() : CPushRecordingParser("CPushRecordViewParser") {}

    QM2Result Initialization(const ParserOpenParam& param) override;

private:
    QM2Result scanRecord(const Record& record) override;
    QM2Result parseRecord(const Record& record, ParsedFrame& frame) override;

    void placeOnTimeline();
    QM2Result takeSilence(const Record& record, ParsedFrame& frame);

    Bytes m_silence;
};

} // namespace intake
