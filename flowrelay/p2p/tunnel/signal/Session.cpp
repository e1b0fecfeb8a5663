#include "Session.h"

#include "base/Json.h"
#include "flowrelay/p2p/base/Log.h"
#include "flowrelay/p2p/base/Thread.h"
#include "flowrelay/p2p/ice/Transport.h"
#include "flowrelay/p2p/ice/TransportChannelProxy.h"
#include "flowrelay/p2p/tunnel/signal/SessionManager.h"

namespace TRBP2P {

namespace {

#define P2P_LOG_SCOPE "TRBP2P::session"

using TRBBase::typedMessageData;

const char* orUnknown(const std::string& text) {
    return text.empty() ? "unknow" : text.c_str();
}

} // namespace

session::session(sessionManager* manager, const std::string& localId, const std::string& transId, int timeoutMs)
    : m_manager(manager), m_localId(localId), m_transId(transId), m_timeoutMs(timeoutMs) {
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("session"), "construct session (%p) #####", static_cast<void*>(this));
}

session::~session() {
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("~session"), "begin destroy session (%p) #####", static_cast<void*>(this));
    m_manager->signallingThread()->clear(this);
    m_proxy.reset();
    disconnectAll();
    m_transport.reset();
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("~session"), "end destroy session (%p) #####", static_cast<void*>(this));
}

TRBBase::thread* session::workerThread() const {
    return m_manager->workerThread();
}

Json::Value session::makeMessage(messageType type) const {
    Json::Value message(Json::objectValue);
    message["type"] = type;
    message["dstId"] = m_peerId;
    message["srcId"] = m_localId;
    message["transId"] = m_transId;
    return message;
}

void session::send(const Json::Value& message) {
    signalSend(1, m_localId, m_peerId, message);
}

void session::setState(int state, const Json::Value& cause) {
    m_state = state;
    signalState(this, state, cause);
}

void session::post(std::uint32_t id, std::unique_ptr<TRBBase::messageData> data) {
    m_manager->signallingThread()->post(this, id, std::move(data));
}

bool session::initiate(const std::string& peerId, const std::string& channelKey) {
    if (m_state != stateIdle)
        return false;
    m_peerId = peerId;
    m_initiator = true;
    Json::Value request = makeMessage(msgRequest);
    request["timeout"] = m_timeoutMs;
    if (!channelKey.empty())
        request["chanEncryKey"] = channelKey;
    send(request);
    setState(stateRequestSent);
    m_manager->signallingThread()->postDelayed(m_timeoutMs, this, MSG_TIMEOUT);
    return true;
}

void session::createTransport() {
    if (m_transport)
        return;
    m_transport = std::make_unique<p2pTransport>(m_manager->workerThread(), m_manager->allocator(), m_transId);
    P2P_LOG(TRBBase::logInfo, "TRBP2P::p2pTransport::p2pTransport", "construct p2pTransport(%p)#####",
            static_cast<void*>(m_transport.get()));
    // The transport speaks on its worker thread; the session answers on the signalling thread.
    m_transport->signalReadableState.connect(this, [this](transport*) { post(MSG_TRANSPORT_READYSTATE); });
    m_transport->signalWritableState.connect(this, [this](transport*) { post(MSG_TRANSPORT_READYSTATE); });
    m_transport->signalCandidatesReady.connect(this, [this](transport*, const std::vector<Json::Value>& candidates) {
        post(MSG_TRANSPORT_CANDIDATES, std::make_unique<typedMessageData<std::vector<Json::Value>>>(candidates));
    });
    m_transport->signalError.connect(this, [this](transport*, const std::string& reason) {
        post(MSG_TRANSPORT_ERROR, std::make_unique<typedMessageData<std::string>>(reason));
    });
    m_transport->signalWritable.connect(this, [this](bool writable) {
        post(MSG_TRANSPORT_WRITABLE, std::make_unique<typedMessageData<bool>>(writable));
    });
    m_transport->signalConnectionState.connect(
        this, [this](int state) { post(MSG_TRANSPORT_CONNECTION, std::make_unique<typedMessageData<int>>(state)); });
}

void session::connectTransport() {
    if (!m_transport)
        return;
    m_transport->createChannel();
    m_transport->connectChannels();
}

bool session::accept(const std::string& channelKey) {
    if (m_state != stateRequestReceived)
        return false;
    m_initiator = false;
    createTransport();
    Json::Value message = makeMessage(msgAccept);
    if (!channelKey.empty())
        message["chanEncryKey"] = channelKey;
    send(message);
    connectTransport();
    setState(stateAccepted);
    return true;
}

bool session::reject(const std::string& reason) {
    if (m_state != stateRequestReceived)
        return false;
    m_initiator = false;
    Json::Value message = makeMessage(msgReject);
    if (!reason.empty())
        message["reason"] = reason;
    send(message);
    P2P_LOG(TRBBase::logError, P2P_FUNCTION("reject"), "p2p channel[%s] send reject msg,reason:%s", m_transId.c_str(),
            orUnknown(reason));
    setState(stateRejected);
    m_manager->signallingThread()->clear(this, MSG_TIMEOUT);
    post(MSG_CLOSE);
    return true;
}

bool session::terminate(const std::string& reason) {
    if (m_state >= stateRejected)
        return false;
    Json::Value message = makeMessage(msgTerminate);
    if (!reason.empty())
        message["reason"] = reason;
    send(message);
    m_manager->signallingThread()->clear(this, MSG_TIMEOUT);
    setState(stateTerminated);
    return true;
}

void session::close() {
    post(MSG_CLOSE);
}

bool session::checkState(int wanted) {
    if (m_state == wanted)
        return true;
    P2P_LOG(TRBBase::logError, P2P_FUNCTION("checkState"), "p2p channel[%s] not allowed in current state(%d)",
            m_transId.c_str(), m_state);
    close();
    return false;
}

void session::onSignalMessage(const Json::Value& message) {
    zr::JsonMembers members(message);
    switch (members.number<int>("type")) {
    case msgRequest:
        if (checkState(stateIdle)) {
            m_initiator = false;
            setState(stateRequestReceived, message);
        }
        break;
    case msgAccept:
        if (checkState(stateRequestSent))
            onAccept(message);
        break;
    case msgReject:
        if (checkState(stateRequestSent)) {
            P2P_LOG(TRBBase::logError, "TRBP2P::session::onRejectMessage",
                    "p2p channel[%s] receive reject msg,reason: %s", m_transId.c_str(),
                    orUnknown(members.text("reason")));
            setState(stateRejectedByPeer, message);
            close();
        }
        break;
    case msgCandidates: onCandidatesMessage(message); break;
    case msgTerminate:
        P2P_LOG(TRBBase::logNotice, "TRBP2P::session::onTerminateMessage", "p2p channel[%s] receive terminate msg",
                m_transId.c_str());
        setState(stateTerminatedByPeer, message);
        close();
        break;
    default: onOtherMessage(message); break;
    }
}

void session::onAccept(const Json::Value& message) {
    createTransport();
    connectTransport();
    setState(stateAcceptReceived, message);
    if (!m_candidateCache.isNull()) {
        const Json::Value cached = m_candidateCache;
        m_candidateCache = Json::Value();
        if (!m_transport->onRemoteCandidates(cached))
            close();
    }
    if (!zr::JsonMembers(message).array("candidates").empty() && !m_transport->onRemoteCandidates(message))
        close();
}

void session::onCandidatesMessage(const Json::Value& message) {
    if (m_state >= stateRejected) {
        P2P_LOG(TRBBase::logWarn, P2P_FUNCTION("onCandidatesMessage"),
                "session(%s) status %d,can not handle candidates message.", m_transId.c_str(), m_state);
        return;
    }
    if (m_transport) {
        if (!m_transport->onRemoteCandidates(message))
            close();
        return;
    }
    P2P_LOG(TRBBase::logWarn, P2P_FUNCTION("onCandidatesMessage"),
            "session(%s) handler candidates,but not receive accept message", m_transId.c_str());
    Json::Value& cache = m_candidateCache["candidates"];
    if (cache.size() >= kCandidateCacheLimit) {
        P2P_LOG(TRBBase::logError, P2P_FUNCTION("onCandidatesMessage"), "session(%s) max cache %u candidates",
                m_transId.c_str(), static_cast<unsigned>(kCandidateCacheLimit));
        return;
    }
    for (const Json::Value& each : zr::JsonMembers(message).array("candidates"))
        cache.append(each);
    if (cache.empty())
        m_candidateCache = Json::Value();
}

void session::onOtherMessage(const Json::Value& message) {
    zr::JsonMembers members(message);
    if (members.has("failflag") && members.text("failflag") != "0")
        P2P_LOG(TRBBase::logError, P2P_FUNCTION("onOtherMessage"), "p2p channel[%s] receive error msg,reason: %s",
                m_transId.c_str(), members.text("failmsg").c_str());
    else
        P2P_LOG(TRBBase::logError, P2P_FUNCTION("onOtherMessage"), "p2p channel[%s] receive unknow msg",
                m_transId.c_str());
    setState(stateTerminatedByPeer, message);
    close();
}

void session::setConnectionState(int state) {
    m_connectionState = state;
    signalConnectionState(this, state);
}

void session::failConnection() {
    P2P_LOG(TRBBase::logInfo, "TRBP2P::session::onConnectionState",
            "signal session(%s) has new state(%d), current state %d", m_transId.c_str(), connectionFailed,
            m_connectionState);
    if (m_connectionState == connectionNone || m_connectionState == connectionConnected ||
        m_connectionState == connectionInterrupted)
        setConnectionState(connectionFailed);
}

void session::onTransportConnection(int state) {
    P2P_LOG(TRBBase::logInfo, "TRBP2P::session::onConnectionState",
            "signal session(%s) has new state(%d), current state %d", m_transId.c_str(), state, m_connectionState);
    int next = m_connectionState;
    if (m_connectionState == connectionNone &&
        (state == transport::STATE_CONNECTED || state == transport::STATE_FAILED))
        next = state;
    else if (m_connectionState == connectionConnected && state == transport::STATE_CONNECTIONLOST)
        next = connectionInterrupted;
    else if (m_connectionState == connectionConnected && state == transport::STATE_FAILED)
        next = connectionFailed;
    else if (m_connectionState == connectionInterrupted && state == transport::STATE_CONNECTED)
        next = connectionConnected;
    else if (m_connectionState == connectionInterrupted && state == transport::STATE_CONNECTIONLOST)
        next = connectionInterrupted;
    else if (m_connectionState == connectionInterrupted && state == transport::STATE_FAILED)
        next = connectionFailed;
    else
        return;
    setConnectionState(next);
}

void session::onTransportReadyState() {
    m_manager->signallingThread()->clear(this, MSG_TIMEOUT);
    if (!m_transport || !m_transport->channel() || m_transport->writable())
        return;
    m_manager->signallingThread()->postDelayed(m_timeoutMs, this, MSG_TIMEOUT);
    if (m_connectionState == connectionConnected) {
        P2P_LOG(TRBBase::logInfo, "TRBP2P::session::onConnectionState",
                "signal session(%s) has new state(%d), current state %d", m_transId.c_str(),
                transport::STATE_CONNECTIONLOST, m_connectionState);
        setConnectionState(connectionInterrupted);
    }
}

void session::onTransportCandidates(const std::vector<Json::Value>& candidates) {
    if (candidates.empty())
        return;
    Json::Value message = makeMessage(msgCandidates);
    Json::Value& list = message["candidates"];
    list = Json::Value(Json::arrayValue);
    for (const Json::Value& array : candidates)
        for (const Json::Value& each : array)
            list.append(each);
    send(message);
}

void session::onMessage(TRBBase::message& msg) {
    switch (msg.id) {
    case MSG_TIMEOUT:
    case MSG_CLOSE: failConnection(); break;
    case MSG_TRANSPORT_CONNECTION:
        if (const auto* state = msg.dataAs<typedMessageData<int>>())
            onTransportConnection(state->data);
        break;
    case MSG_TRANSPORT_READYSTATE: onTransportReadyState(); break;
    case MSG_TRANSPORT_WRITABLE:
        if (const auto* writable = msg.dataAs<typedMessageData<bool>>()) {
            m_writable = writable->data;
            signalWritable(this, m_writable);
        }
        break;
    case MSG_TRANSPORT_CANDIDATES:
        if (const auto* candidates = msg.dataAs<typedMessageData<std::vector<Json::Value>>>())
            onTransportCandidates(candidates->data);
        break;
    case MSG_TRANSPORT_ERROR:
        if (const auto* reason = msg.dataAs<typedMessageData<std::string>>())
            terminate(reason->data);
        break;
    case MSG_ROUNDTRIP:
        if (const auto* rtt = msg.dataAs<typedMessageData<int>>())
            signalRoundTripTime(this, rtt->data);
        break;
    default: break;
    }
}

transportChannel* session::acquireTransportChannel() {
    if (m_proxy)
        return m_proxy.get();
    if (!m_transport)
        return nullptr;
    m_proxy = std::make_unique<transportChannelProxy>(m_transId);
    m_proxy->setImplementation(m_transport->createChannel());
    m_proxy->signalRoundTripTime.connect(this, [this](transportChannel*, int milliseconds) {
        post(MSG_ROUNDTRIP, std::make_unique<typedMessageData<int>>(milliseconds));
    });
    return m_proxy.get();
}

void session::destroyTransportChannel() {
    m_proxy.reset();
}

} // namespace TRBP2P
