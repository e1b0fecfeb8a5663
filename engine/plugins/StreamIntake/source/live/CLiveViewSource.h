#pragma once

#include "TransportSource.h"

namespace intake {

/// Plays "tcpliveview://tcphandle=N": a camera's stream over the relay. "multiplay=1" in the URL ignores its sound, and
/// "corvane" says that it comes from the card in segments.
class CLiveViewSource final : public TransportSource {
public:
    CLiveViewSource() : TransportSource(st_tcpliveview) {}

private:
    QM2Result doOpen(const std::string& url) override;
    void PacketOpenParserParam(const _tagCommandParam& command, ParserOpenParam& param) override;
    bool IsNeedBuffer() override;
    QM2Result Active() override;
    bool sdRelayPlayback() const override { return m_bSDRelayPlayback; }

    bool m_bSDRelayPlayback = false;
    bool m_awaitsSegment = false;
};

} // namespace intake
