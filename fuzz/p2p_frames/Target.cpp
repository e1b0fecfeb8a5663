// What comes over a P2P path once the connectivity checks are done: the first byte says whether the rest is a run of
// pseudo-TCP segments (each a datagram: a length byte, then the segment) or the byte stream of a tunnel channel, whose
// frames are read as the channel reads them, in pieces of the length that the first byte also chooses.
#include "flowrelay/p2p/tunnel/frame/TunnelFrame.h"
#include "flowrelay/p2p/tunnel/stream/PseudoTcp.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

using namespace TRBP2P;

/// An end that takes whatever it is given and answers into the void.
class Listener final : public ipseudoTcpNotify {
public:
    void onTcpOpen(pseudoTcp*) override {}
    void onTcpReadable(pseudoTcp* tcp) override {
        std::array<std::uint8_t, 4096> buffer;
        while (tcp->recv(buffer.data(), buffer.size()) > 0) {
        }
    }
    void onTcpWriteable(pseudoTcp*) override {}
    void onTcpClosed(pseudoTcp*, int) override {}
    WriteResult tcpWritePacket(pseudoTcp*, const std::uint8_t*, std::size_t) override { return WR_SUCCESS; }
};

void segments(zr::ByteView bytes) {
    std::uint32_t nowMs = 0;
    Listener listener;
    const auto tcp = std::make_unique<pseudoTcp>(&listener, 0, [&] { return nowMs; });
    while (!bytes.empty()) {
        const std::size_t length = std::min<std::size_t>(bytes[0], bytes.size() - 1);
        tcp->notifyPacket(bytes.data() + 1, length);
        bytes = bytes.subspan(1 + length);
        nowMs += 50;
        tcp->notifyClock(nowMs);
    }
}

/// As the channel does with what its stream delivers: whole frames from the front, the rest kept for later.
std::size_t readFrames(zr::ByteView pending) {
    std::size_t position = 0;
    for (;;) {
        const zr::ByteView rest = pending.subspan(position);
        const std::size_t header =
            rest.size() >= sizeof frame::kMagic ? frame::headerSize(rest) : frame::kDataHeaderSize;
        if (rest.size() < header || rest.size() < frame::frameSize(rest))
            return position;
        const zr::ByteView whole = rest.first(frame::frameSize(rest));
        if (frame::isSignalFrame(whole)) {
            (void)frame::readSignalHeader(whole);
            if (const auto attributes = frame::readAttributes(whole, "fuzz"))
                (void)frame::findAttribute(*attributes, frame::attrSessionKey);
        } else {
            (void)frame::readDataHeader(whole);
        }
        position += whole.size();
    }
}

void stream(zr::ByteView bytes, std::size_t piece) {
    zr::Bytes pending;
    while (!bytes.empty()) {
        const zr::ByteView now = bytes.first(std::min(piece, bytes.size()));
        bytes = bytes.subspan(now.size());
        pending.insert(pending.end(), now.begin(), now.end());
        pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(readFrames(pending)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const zr::ByteView rest(data + 1, size - 1);
    if (data[0] & 0x80)
        segments(rest);
    else
        stream(rest, 1 + data[0] % 64);
    return 0;
}
