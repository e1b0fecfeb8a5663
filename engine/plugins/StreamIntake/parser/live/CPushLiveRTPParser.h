#pragma once

#include "CPushLiveViewParser.h"
#include "RtpDepacketizer.h"

namespace intake {

/// Parses a peer-to-peer link. A current camera sends the transport's records ("FullRelay" mode). An old one sends RTP
/// packets ("P2P" mode), or announces with a status word that it sends records with a word in front of each.
class CPushLiveRTPParser final : public CPushLiveViewParser {
public:
    CPushLiveRTPParser() : CPushLiveViewParser("CPushLiveRTPParser") {}

    QM2Result Initialization(const ParserOpenParam& param) override;
    QM2Result ReadFrame(ParsedFrame& frame) override;
    QM2Result Seek(std::int64_t& positionMs) override;
    bool IsSeekable() const override { return true; }
    /// A link that falls silent may come back, so this marks no end.
    void Flush() override {}

private:
    std::optional<Framing> framingOf(ByteView bytes) const override;
    bool isValidType(TRB::RecordType type) const override;
    QM2Result scanHeader() override;
    QM2Result scanRecord(const Record& record) override;
    QM2Result parseRecord(const Record& record, ParsedFrame& frame) override;
    bool startsAtFirstPicture() const override { return m_param.live; }

    QM2Result takeStatusWord();
    QM2Result cutPacket(std::size_t offset, ByteView& packet);
    QM2Result scanMediaInfo();
    QM2Result scanPackets();
    QM2Result readPacketFrame(ParsedFrame& frame);

    std::optional<RtpDepacketizer> m_rtp;
    std::size_t m_scannedPacketBytes = 0;
    bool m_fullRelay = false;
    bool m_expectsStatusWord = false;
};

} // namespace intake
