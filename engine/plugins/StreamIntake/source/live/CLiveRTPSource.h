#pragma once

#include "TransportSource.h"

namespace intake {

/// Plays "rtpliveview://tcphandle=N": a camera's stream over a direct link. Without a handle the URL names a link of
/// the old kind, for which there is no input layer.
class CLiveRTPSource final : public TransportSource {
public:
    CLiveRTPSource() : TransportSource(st_RTPLiveView) {}

private:
    QM2Result doOpen(const std::string& url) override;
    QM2Result doGetConfig(const QM2Query& query) override;
    void PacketOpenParserParam(const _tagCommandParam& command, ParserOpenParam& param) override;

    bool m_bNewP2pMode = false;
};

} // namespace intake
