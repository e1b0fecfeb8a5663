#pragma once

#include "CPushRecordingParser.h"

#include <string_view>

namespace intake {

/// Parses a cloud recording whose sound and key frames are scrambled, and plays only the ranges of it that the caller
/// names. A wrong key is not noticed: it yields frames that do not decode.
class CPushDRMRecordViewParser final : public CPushRecordingParser {
public:
    CPushDRMRecordViewParser() : CPushRecordingParser("CPushDRMRecordViewParser") {}

    QM2Result Initialization(const ParserOpenParam& param) override;
    QM2Result Open() override;
    void SetBasicTime(std::int64_t) override {}

private:
    std::uint32_t bufferSize() const override;
    bool hasDefaultAudio() const override { return false; }
    QM2Result scanRecord(const Record& record) override { return scanTracks(record); }
    QM2Result parseRecord(const Record& record, ParsedFrame& frame) override;
    bool stampAudio(ParsedFrame& frame) override;
    bool stampVideo(ParsedFrame& frame) override;

    bool IsValidFrame(std::uint32_t timeMs);

    std::deque<QM2TimeRange> m_listTimelineItem; ///< On the stream's clock; the first is the current one.
};

/// Exchanges neighbouring bytes at the distances that the key's bytes give. It is its own inverse.
void descrambleCloudPayload(std::span<std::uint8_t> payload, std::string_view key);

} // namespace intake
