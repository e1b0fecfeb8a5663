// A candidate pair: a local candidate of one port and a remote candidate of the peer, checked with STUN binding
// requests (RFC 5245 style: short-term credentials, priorities, roles, nomination) and kept alive while it is used.
//
// Threads: made, pinged and destroyed by its port and channel on the network thread; its signals are emitted there.
// send may be called from any thread while the connection exists (the channel's lock keeps it so).
#pragma once

#include "flowrelay/p2p/base/Signal.h"
#include "flowrelay/p2p/ice/Candidate.h"
#include "flowrelay/p2p/ice/StunMessage.h"

#include <cstdint>
#include <deque>
#include <string>

namespace TRBP2P {

class port;

/// What a connection needs of the channel that checks it: the ICE role and its tie-breaker.
struct iceRole {
    bool controlling = true;
    std::uint64_t tieBreaker = 0;
};

/// The priority of a candidate (RFC 5245, 4.1.2.1), from its type and its port's preference.
std::uint32_t candidatePriority(const candidate& which);

class connection : public evtlink::hasSlots {
public:
    enum writeState : int {
        STATE_WRITABLE = 0,      // checks succeed
        STATE_WRITE_CONNECT = 1, // not yet, or no longer, answered
        STATE_WRITE_TIMEOUT = 2, // given up
    };
    enum readState : int { STATE_READ_INIT = 0, STATE_READABLE = 1, STATE_READ_TIMEOUT = 2 };

    /// Checks of a pair that was never answered stop after this.
    static constexpr std::uint32_t kConnectTimeoutMs = 5000;
    /// A writable pair whose checks go unanswered this long is no longer writable...
    static constexpr std::uint32_t kUnwritableAfterMs = 5000;
    /// ... and is given up after this.
    static constexpr std::uint32_t kWriteTimeoutMs = 15000;
    /// A pair that receives nothing this long is no longer readable.
    static constexpr std::uint32_t kReadTimeoutMs = 30000;

    connection(port& owner, const candidate& remote, iceRole* role);
    ~connection() override;

    port& owner() const { return m_port; }
    const candidate& local() const;
    const candidate& remote() const { return m_remote; }
    writeState getWriteState() const { return m_writeState; }
    readState getReadState() const { return m_readState; }
    bool writable() const { return m_writeState == STATE_WRITABLE; }
    bool readable() const { return m_readState == STATE_READABLE; }
    /// The pair's priority (RFC 5245, 5.7.2), the same on both sides.
    std::uint64_t priority() const;
    /// The smoothed round-trip time of the checks, 0 before the first answer.
    int rtt() const { return m_rtt; }
    bool nominated() const { return m_nominated; }
    std::uint32_t lastPingSent() const { return m_lastPingSent; }
    std::uint32_t lastReceived() const { return m_lastReceived; }
    std::string toString() const;

    /// Sends a check now; with `nominate`, asks the peer to use this pair (controlling side).
    void ping(std::uint32_t now, bool nominate);
    /// Applies the time-outs at `now`; emits signalStateChange when a state changes.
    void updateState(std::uint32_t now);
    /// A datagram that arrived on this pair: a check, an answer, or data for the channel.
    void onReadPacket(const std::uint8_t* data, std::size_t length, std::uint32_t now);
    /// Answers a check that arrived before the connection existed.
    void handleCheck(const stunMessage& request, std::uint32_t now);
    /// Sends data to the peer on this pair. Any thread.
    int send(const void* data, std::size_t length);

    /// Asks the port to delete this connection (its destroyed signal fires first). The network thread.
    void destroy();

    evtlink::signal<connection*> signalStateChange;
    evtlink::signal<connection*, const char*, std::size_t> signalReadPacket;
    /// The peer asked to use this pair (controlled side).
    evtlink::signal<connection*> signalNominated;
    /// A round trip, in ms.
    evtlink::signal<connection*, int> signalRoundTrip;
    evtlink::signal<connection*> signalDestroyed;

private:
    void setWriteState(writeState value);
    void setReadState(readState value);
    void onResponse(const stunMessage& response, std::uint32_t now);
    std::string requestUsername() const;

    port& m_port;
    candidate m_remote;
    iceRole* m_role;
    writeState m_writeState = STATE_WRITE_CONNECT;
    readState m_readState = STATE_READ_INIT;
    bool m_nominated = false;
    bool m_everWritable = false;
    std::uint32_t m_created;
    std::uint32_t m_lastPingSent = 0;
    std::uint32_t m_lastResponse = 0;
    std::uint32_t m_lastReceived = 0;
    int m_rtt = 0;
    struct pingSent {
        std::string transactionId;
        std::uint32_t sentAt;
        bool nominating;
    };
    std::deque<pingSent> m_pings; // unanswered, oldest first
};

} // namespace TRBP2P
