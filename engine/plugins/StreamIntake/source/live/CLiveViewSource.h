#pragma once

#include "TransportSource.h"

namespace intake {

/// Plays "tcpliveview://tcphandle=N": a camera's stream over the relay. "multiplay=1" in the URL ignores its sound.
class CLiveViewSource final : public TransportSource {
public:
    CLiveViewSource() : TransportSource(st_tcpliveview) {}

private:
    QM2Result doOpen(const std::string& url) override;
    void PacketOpenParserParam(const _tagCommandParam& command, ParserOpenParam& param) override;
    bool IsNeedBuffer() override;
};

} // namespace intake
