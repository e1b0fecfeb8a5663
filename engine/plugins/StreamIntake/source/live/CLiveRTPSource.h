#pragma once

#include "TransportSource.h"

namespace intake {

/// Plays "rtpliveview://tcphandle=N": a camera's stream over a direct link. Without a handle the URL names a link of
/// the old kind, for which there is no input layer.
class CLiveRTPSource final : public TransportSource {
public:
    CLiveRTPSource() : TransportSource(st_RTPLiveView) {}

    /// The open record that the input of the URL opened gets: for tests, while no step runs. A URL without a handle
    /// names an input that none is made for, so nothing else reveals it.
    IoOpenParam inputRecord();

private:
    QM2Result doOpen(const std::string& url) override;
    QM2Result doGetConfig(const QM2Query& query) override;
    void PacketOpenIoParam(const _tagCommandParam& command, IoOpenParam& param) override;
    void PacketOpenParserParam(const _tagCommandParam& command, ParserOpenParam& param) override;

    bool m_bNewP2pMode = false;
};

} // namespace intake
