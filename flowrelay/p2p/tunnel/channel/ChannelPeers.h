// What a tunnel channel needs of the two objects beside it: the signalling session that negotiates its connection,
// and the client that owns it and speaks to the application.
#pragma once

#include "flowrelay/p2p/base/Signal.h"
#include "flowrelay/p2p/tunnel/stream/PseudoTcpChannel.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace Json {
class Value;
}

namespace TRBP2P {

class tunnelChannel;
class tunnelSession;

/// How the application names a session: the object and its id. The library checks it before every use.
struct sessionReference {
    tunnelSession* session = nullptr;
    std::uint32_t id = 0;
};

/// The signalling side of one P2P connection, as its tunnel channel sees it. Its signals come on the signalling
/// thread, except the connection state and writability, which may come on the worker thread.
class channelSession : public streamSession {
public:
    /// Signalling states that the channel acts on.
    enum : int { stateRequestReceived = 2, stateAccepted = 3, stateAcceptReceived = 4 };
    /// Connection states.
    enum : int { connectionNone = 0, connectionConnected = 1, connectionFailed = 4, connectionInterrupted = 5 };

    virtual const std::string& transactionId() const = 0;
    virtual bool accept(const std::string& channelKey) = 0;
    virtual bool reject(const std::string& reason) = 0;
    virtual bool terminate(const std::string& reason) = 0;

    /// (session, signalling state, the message that caused it or null).
    evtlink::signal<channelSession*, int, const Json::Value&> signalState;
    evtlink::signal<channelSession*, int> signalConnectionState;
    evtlink::signal<channelSession*, bool> signalWritable;
    evtlink::signal<channelSession*, int> signalRoundTripTime;
};

/// The sessions that application threads may name, so that a stale reference fails instead of touching a deleted
/// session. Any thread.
class sessionRegistry {
public:
    /// Replaces the channel's earlier session under that id, if any.
    void add(tunnelSession* session, std::uint32_t id, tunnelChannel* channel);
    /// After it returns no new use of the session begins; the caller then waits for those in progress.
    void remove(tunnelSession* session, std::uint32_t id);
    /// Holds the session in use and returns its channel, or null for a reference that names no live session.
    tunnelChannel* beginUse(const sessionReference& reference);
    void endUse(const sessionReference& reference);

private:
    struct entry {
        tunnelSession* session;
        tunnelChannel* channel;
    };
    /// The entry of `session` under `id`, or end.
    std::multimap<std::uint32_t, entry>::iterator find(std::uint32_t id, const tunnelSession* session);

    std::mutex m_mutex; // guards m_sessions
    // A session id is unique only within its channel: a peer picks the ids of the sessions that it opens, and may pick
    // one that is in use on another channel. An entry is one channel's session under one id.
    std::multimap<std::uint32_t, entry> m_sessions;
};

/// The owner of tunnel channels: the tunnel client. Called on the channel's thread.
class channelOwner {
public:
    virtual ~channelOwner() = default;
    /// A channel status (0x10, 0x20, 0x50, 0x60, or 0 with `writable` 1 or 2 for a change of writability).
    virtual void chanStatusHandler(const std::string& channelId, std::uint8_t status, std::uint8_t writable,
                                   std::uint8_t initiator) = 0;
    virtual void reportSessionStatus(const std::string& channelId, const sessionReference& session,
                                     std::uint8_t status) = 0;
    /// The bytes are valid only during the call.
    virtual void deliverSessionData(const std::string& channelId, const sessionReference& session,
                                    const std::uint8_t* data, std::size_t length) = 0;
    virtual void reportRoundTripTime(const std::string& channelId, int milliseconds) = 0;
    /// Whether one more channel than allowed is open, so that a peer's request must be refused.
    virtual bool channelsOverLimit() = 0;
    virtual sessionRegistry& sessions() = 0;
};

} // namespace TRBP2P
