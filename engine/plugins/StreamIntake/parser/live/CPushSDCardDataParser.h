#pragma once

#include "CPushLiveViewParser.h"

#include <string_view>

namespace intake {

/// Parses the packets of a recording as they lie on a camera's SD card. They have a framing of their own, announce no
/// tracks and may be scrambled.
class CPushSDCardDataParser final : public CPushLiveViewParser {
public:
    CPushSDCardDataParser() : CPushLiveViewParser("CPushSDCardDataParser") {}

    /// Refuses a key that the card's scrambler cannot have used.
    QM2Result Initialization(const ParserOpenParam& param) override;
    QM2Result Seek(std::int64_t& positionMs) override;
    bool IsSeekable() const override { return true; }

private:
    std::optional<Framing> framingOf(ByteView bytes) const override;
    bool isValidType(TRB::RecordType type) const override;
    QM2Result scanRecord(const Record& record) override;
    QM2Result parseRecord(const Record& record, ParsedFrame& frame) override;

    void descramble(const Record& record);
};

/// Changes one byte in each whole block of 64. It is its own inverse.
void descrambleCardPayload(std::span<std::uint8_t> payload, std::string_view key);

} // namespace intake
