// The signalling of one tunnel channel: the JSON messages that open a connection (request, accept or reject),
// exchange candidates and close it (terminate), and the ICE transport that finds a path.
//
//     {"type": 1 request | 2 accept | 3 reject | 4 candidates | 5 terminate,
//      "dstId", "srcId", "transId", "timeout", "chanEncryKey", "reason", "candidates": [...]}
//
// Threads: everything runs on the session manager's signalling thread. The transport's events arrive on the worker
// thread and are posted over, so the session's states change on one thread only. The tunnel client deletes it, on
// the signalling thread.
#pragma once

#include "flowrelay/p2p/base/MessageQueue.h"
#include "flowrelay/p2p/base/Signal.h"
#include "flowrelay/p2p/tunnel/channel/ChannelPeers.h"

#include <json/value.h>
#include <memory>
#include <string>
#include <vector>

namespace TRBP2P {

class sessionManager;
class transport;
class transportChannelProxy;

class session : public channelSession, public TRBBase::messageHandler, public evtlink::hasSlots {
public:
    enum sessState : int {
        stateIdle = 0,
        stateRequestSent = 1,
        // stateRequestReceived, stateAccepted, stateAcceptReceived: see channelSession
        stateRejected = 5,
        stateRejectedByPeer = 6,
        stateTerminated = 7,
        stateTerminatedByPeer = 8,
    };
    enum messageType : int { msgRequest = 1, msgAccept = 2, msgReject = 3, msgCandidates = 4, msgTerminate = 5 };
    static constexpr std::size_t kCandidateCacheLimit = 10;

    session(sessionManager* manager, const std::string& localId, const std::string& transId, int timeoutMs);
    ~session() override;

    /// Sends the request; false unless idle.
    bool initiate(const std::string& peerId, const std::string& channelKey);
    bool accept(const std::string& channelKey) override;
    bool reject(const std::string& reason) override;
    bool terminate(const std::string& reason) override;
    /// One received signal message of this transaction.
    void onSignalMessage(const Json::Value& message);

    const std::string& transactionId() const override { return m_transId; }
    const std::string& localId() const { return m_localId; }
    const std::string& peerId() const { return m_peerId; }
    void setPeerId(const std::string& peerId) { m_peerId = peerId; }
    int signallingState() const { return m_state; }
    int connectionState() const { return m_connectionState; }
    void setTcpOptions(std::uint32_t options) { m_tcpOptions = options; }

    // streamSession
    TRBBase::thread* workerThread() const override;
    std::uint32_t tcpOptions() const override { return m_tcpOptions; }
    bool isInitiator() const override { return m_initiator; }
    transportChannel* acquireTransportChannel() override;
    void destroyTransportChannel() override;

    /// (type, source id, destination id, message): every message the session sends; the type is always 1.
    evtlink::signal<std::uint8_t, const std::string&, const std::string&, const Json::Value&> signalSend;

    void onMessage(TRBBase::message& msg) override;

private:
    enum : std::uint32_t {
        MSG_TIMEOUT = 1,
        MSG_CLOSE = 2,
        MSG_TRANSPORT_CONNECTION = 3,
        MSG_TRANSPORT_READYSTATE = 4,
        MSG_TRANSPORT_WRITABLE = 5,
        MSG_TRANSPORT_CANDIDATES = 6,
        MSG_TRANSPORT_ERROR = 7,
        MSG_ROUNDTRIP = 8,
    };

    Json::Value makeMessage(messageType type) const;
    void send(const Json::Value& message);
    void setState(int state, const Json::Value& cause = Json::Value());
    void createTransport();
    void connectTransport();
    void close();
    bool checkState(int wanted);
    void onAccept(const Json::Value& message);
    void onCandidatesMessage(const Json::Value& message);
    void onOtherMessage(const Json::Value& message);
    void failConnection();

    // Transport events, posted over from the worker thread.
    void post(std::uint32_t id, std::unique_ptr<TRBBase::messageData> data = nullptr);
    void onTransportConnection(int state);
    void onTransportReadyState();
    void onTransportCandidates(const std::vector<Json::Value>& candidates);
    void setConnectionState(int state);

    sessionManager* const m_manager;
    const std::string m_localId;
    std::string m_peerId;
    const std::string m_transId;
    bool m_initiator = false;
    const int m_timeoutMs;
    int m_connectionState = connectionNone;
    int m_state = stateIdle;
    std::unique_ptr<transport> m_transport;
    Json::Value m_candidateCache;
    std::unique_ptr<transportChannelProxy> m_proxy;
    bool m_writable = true;
    std::uint32_t m_tcpOptions = 0;
};

} // namespace TRBP2P
