// An in-process datagram link between two pseudo-TCP engines, on a simulated clock that wraps at 2^32 ms. Time only
// moves when the simulation steps to its next event, so a minute of link time costs what its packets cost.
#pragma once

#include "base/Bytes.h"
#include "flowrelay/p2p/tunnel/stream/PseudoTcp.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>

namespace test {

struct LinkConditions {
    double loss = 0;      // share of datagrams lost
    double duplicate = 0; // share delivered twice
    double reorder = 0;   // share held back by `reorderDelayMs`
    std::uint32_t delayMs = 10;
    std::uint32_t reorderDelayMs = 15;
    std::size_t mtu = 1500; // a longer datagram is refused as too large
    bool dead = false;      // every datagram is lost
};

class SimulatedLink;

/// One end: an engine and what its owner would see of it.
class TcpEnd : public TRBP2P::ipseudoTcpNotify {
public:
    TcpEnd(SimulatedLink& link, int side, std::uint32_t options);

    TRBP2P::pseudoTcp& tcp() { return *m_tcp; }
    bool open() const { return m_open; }
    std::optional<int> closedWith() const { return m_closed; }
    std::size_t datagramsSent() const { return m_sent; }
    /// Every datagram it wrote, for tests that look at the wire.
    std::function<void(zr::ByteView)> onWrite;

    /// Asks the engine when it wants its clock; call after every call into it.
    void reschedule();
    std::optional<std::uint64_t> clockDue() const { return m_clockDue; }

    void onTcpOpen(TRBP2P::pseudoTcp*) override { m_open = true; }
    void onTcpReadable(TRBP2P::pseudoTcp*) override { readable = true; }
    void onTcpWriteable(TRBP2P::pseudoTcp*) override { writable = true; }
    void onTcpClosed(TRBP2P::pseudoTcp*, int error) override { m_closed = error; }
    WriteResult tcpWritePacket(TRBP2P::pseudoTcp*, const std::uint8_t* data, std::size_t length) override;

    bool readable = false;
    bool writable = false;

private:
    SimulatedLink& m_link;
    int m_side;
    std::unique_ptr<TRBP2P::pseudoTcp> m_tcp;
    bool m_open = false;
    std::optional<int> m_closed;
    std::optional<std::uint64_t> m_clockDue;
    std::size_t m_sent = 0;
};

class SimulatedLink {
public:
    /// The clock starts `beforeWrap` ms before it wraps.
    explicit SimulatedLink(LinkConditions conditions, std::uint32_t seed = 1, std::uint32_t beforeWrap = 3000);

    LinkConditions conditions;

    std::uint32_t now() const { return static_cast<std::uint32_t>(m_start + m_elapsed); }
    std::uint64_t elapsedMs() const { return m_elapsed; }
    TRBP2P::pseudoTcp::Clock clock() const {
        return [this] { return now(); };
    }

    TcpEnd& end(int side) { return *m_ends[side]; }
    void attach(int side, TcpEnd* end) { m_ends[side] = end; }

    /// false when the datagram is too large for the link.
    bool send(int fromSide, zr::ByteView datagram);

    /// Moves to the next datagram or clock (not past `limitMs` of elapsed time) and serves it.
    /// `otherDueMs` is an extra event time of the caller (a paced reader). False when nothing is due before the limit.
    bool step(std::uint64_t limitMs, std::optional<std::uint64_t> otherDueMs = std::nullopt);

    /// Calls `body` at every step until `done`; false when the limit passed first.
    bool runUntil(const std::function<bool()>& done, std::uint64_t limitMs,
                  const std::function<std::optional<std::uint64_t>()>& body = {});

private:
    struct Datagram {
        int to;
        zr::Bytes bytes;
    };

    std::uint32_t m_start;
    std::uint64_t m_elapsed = 0;
    std::uint64_t m_order = 0;
    std::multimap<std::pair<std::uint64_t, std::uint64_t>, Datagram> m_inFlight;
    TcpEnd* m_ends[2] = {nullptr, nullptr};
    std::mt19937 m_random;
};

} // namespace test
