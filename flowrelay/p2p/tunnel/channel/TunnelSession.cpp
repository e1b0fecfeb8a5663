#include "TunnelSession.h"

#include "flowrelay/p2p/base/Log.h"
#include "flowrelay/p2p/base/Random.h"
#include "flowrelay/p2p/tunnel/channel/TunnelChannel.h"

namespace TRBP2P {

namespace {

#define P2P_LOG_SCOPE "tunnelSession"

using TRBBase::encrypt;

constexpr int kSignalTimeoutMs = 5000;
constexpr std::uint8_t kOfferedKinds[] = {encrypt::cipherAes128Cbc, encrypt::cipherNone};
// Keys never reach the log, only that there is one.
constexpr const char* kMasked = "***";

} // namespace

tunnelSession::tunnelSession(tunnelChannel* channel, std::uint8_t sessionType)
    : m_channel(channel), m_sessionType(sessionType) {
    P2P_LOG(TRBBase::logError, P2P_FUNCTION("tunnelSession"), "tunnel session %p", static_cast<void*>(this));
}

tunnelSession::~tunnelSession() {
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("~tunnelSession"), "debug delete tunnelSession %p",
            static_cast<void*>(this));
}

std::uint8_t tunnelSession::getState() const {
    std::lock_guard lock(m_mutex);
    return m_state;
}

void tunnelSession::setState(std::uint8_t next) {
    std::lock_guard lock(m_mutex);
    m_state = next;
}

void tunnelSession::markClosing() {
    std::lock_guard lock(m_mutex);
    if (m_state == stateOpen)
        m_state = stateClosing;
}

void tunnelSession::beginUse() {
    std::lock_guard lock(m_mutex);
    ++m_uses;
}

void tunnelSession::endUse() {
    // Notified under the lock: the waiter may delete the session as soon as it has the lock back.
    std::lock_guard lock(m_mutex);
    --m_uses;
    m_unused.notify_all();
}

void tunnelSession::waitUnused() {
    std::unique_lock lock(m_mutex);
    m_unused.wait(lock, [&] { return m_uses == 0; });
}

void tunnelSession::createSessionSynAttr(frame::attributeList& attributes) {
    attributes.push_back({frame::attrCipherKinds, zr::Bytes(std::begin(kOfferedKinds), std::end(kOfferedKinds))});
    if (m_localKey.empty())
        m_localKey = TRBBase::randomText(kKeyLength);
    encrypt sealer;
    zr::Bytes sealed(encrypt::encryptedSize(m_localKey.size()));
    if (sealer.initial(encrypt::directionEncrypt, encrypt::cipherAes128Cbc, m_channel->localChannelKey()) == 0) {
        sealed.resize(sealer.encryptData(reinterpret_cast<const std::uint8_t*>(m_localKey.data()), m_localKey.size(),
                                         sealed.data()));
    }
    attributes.push_back({frame::attrSessionKey, std::move(sealed)});
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("createSessionSynAttr"), "session(%u) local encrypt key %s", m_id, kMasked);
}

bool tunnelSession::sendSignal(std::uint16_t type, const frame::attributeList& attributes) {
    const zr::Bytes signal = frame::signalFrame(type, m_id, attributes);
    return m_channel->sendData(signal.data(), signal.size(), 0, nullptr, kSignalTimeoutMs) > 0;
}

bool tunnelSession::sendSyn() {
    if (getState() != stateIdle)
        return false;
    m_locallyOpened = true;
    frame::attributeList attributes;
    createSessionSynAttr(attributes);
    attributes.push_back({frame::attrSessionType, {m_sessionType}});
    if (!sendSignal(frame::msgSyn, attributes))
        return false;
    setState(stateSynSent);
    return true;
}

void tunnelSession::readCipherKinds(const frame::attribute& offered) {
    m_receiveKind = encrypt::selectCipherType(offered.value.data(), offered.value.size());
}

void tunnelSession::readRemoteKey(const frame::attribute& sealed) {
    std::uint8_t plain[256 + encrypt::kBlockSize];
    const long opened =
        encrypt::decryptWithKeyText(m_channel->remoteChannelKey(), sealed.value.data(), sealed.value.size(), plain);
    if (opened == static_cast<long>(kKeyLength))
        m_remoteKey.assign(reinterpret_cast<const char*>(plain), kKeyLength);
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("handleSessionAttr"), "session(%u) remote encrypt key %s", m_id,
            m_remoteKey.empty() ? "" : kMasked);
}

void tunnelSession::setUpSendCipher() {
    if (m_sendKind == encrypt::cipherNone)
        return;
    if (m_localKey.empty()) {
        m_sendKind = encrypt::cipherNone;
        return;
    }
    m_sendCipher.initial(encrypt::directionEncrypt, m_sendKind, m_localKey);
}

void tunnelSession::setUpReceiveCipher() {
    if (m_receiveKind == encrypt::cipherNone)
        return;
    if (m_remoteKey.empty()) {
        m_receiveKind = encrypt::cipherNone;
        return;
    }
    m_receiveCipher.initial(encrypt::directionDecrypt, m_receiveKind, m_remoteKey);
}

void tunnelSession::handleSessionAttr(const frame::QvmcHeader& header, frame::attributeList& attributes) {
    frame::attributeList reply;
    switch (header.type) {
    case frame::msgSyn:
        m_id = header.sessionId;
        createSessionSynAttr(reply);
        for (const frame::attribute& each : attributes) {
            if (each.type == frame::attrCipherKinds)
                readCipherKinds(each);
            else if (each.type == frame::attrSessionKey)
                readRemoteKey(each);
            else if (each.type == frame::attrSessionType && !each.value.empty())
                m_sessionType = each.value[0];
        }
        setUpReceiveCipher();
        reply.push_back({frame::attrChosenCipher, {m_receiveKind}});
        break;
    case frame::msgSynWithAck:
        for (const frame::attribute& each : attributes) {
            if (each.type == frame::attrCipherKinds)
                readCipherKinds(each);
            else if (each.type == frame::attrChosenCipher && !each.value.empty())
                m_sendKind = each.value[0];
            else if (each.type == frame::attrSessionKey)
                readRemoteKey(each);
        }
        setUpSendCipher();
        setUpReceiveCipher();
        break;
    case frame::msgSynAck:
        if (const frame::attribute* chosen = frame::findAttribute(attributes, frame::attrChosenCipher);
            chosen && !chosen->value.empty())
            m_sendKind = chosen->value[0];
        setUpSendCipher();
        break;
    default: break;
    }
    attributes = std::move(reply);
}

void tunnelSession::handleSignalMsg(const frame::QvmcHeader& header, frame::attributeList& attributes) {
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("handleSignalMsg"), "session %p handle signal message",
            static_cast<void*>(this));
    const std::uint8_t current = getState();
    std::optional<std::uint8_t> status;
    std::optional<std::uint16_t> reply;
    if (current == stateSynSent && header.type == frame::msgSynWithAck) {
        P2P_LOG(TRBBase::logError, P2P_FUNCTION("handleSignalMsg"), "session %u handle synwithack message", m_id);
        handleSessionAttr(header, attributes);
        reply = frame::msgSynAck;
        attributes.clear(); // the synack goes bare
        setState(stateOpen);
        status = statusOpenedHere;
    } else if (current == stateSynReceived && header.type == frame::msgSynAck) {
        P2P_LOG(TRBBase::logError, P2P_FUNCTION("handleSignalMsg"), "session %u handle synack message", m_id);
        handleSessionAttr(header, attributes);
        setState(stateOpen);
        status = statusOpenedByPeer;
    } else if ((current == stateOpen || current == stateClosing) && header.type == frame::msgFin) {
        P2P_LOG(TRBBase::logError, P2P_FUNCTION("handleSignalMsg"), "session(%u) receive fin message", m_id);
        setState(stateStopped);
        status = statusClosed;
    } else if (current == stateIdle && header.type == frame::msgSyn) {
        P2P_LOG(TRBBase::logError, P2P_FUNCTION("handleSignalMsg"), "session %u handle syn message", header.sessionId);
        handleSessionAttr(header, attributes);
        reply = frame::msgSynWithAck;
        setState(stateSynReceived);
    } else {
        if (header.type == frame::msgReset)
            P2P_LOG(TRBBase::logWarn, P2P_FUNCTION("handleSignalMsg"), "sesstion(%u) receive reset message", m_id);
        else if (header.type == frame::msgReject)
            P2P_LOG(TRBBase::logWarn, P2P_FUNCTION("handleSignalMsg"), "sesstion(%u) receive reject message", m_id);
        else
            P2P_LOG(TRBBase::logWarn, P2P_FUNCTION("handleSignalMsg"),
                    "sesstion(%u) status error(curstaus %d,msgType %d)", m_id, current, header.type);
        setState(stateStopped);
        if (current < stateOpen)
            status = statusFailed;
        else if (current != stateStopped)
            status = statusClosed;
    }

    if (reply) {
        P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("handleSignalMsg"), "session %p will send signal message",
                static_cast<void*>(this));
        // A reply that did not go out fails the handshake, whichever way the send failed.
        if (!sendSignal(*reply, attributes))
            status = statusFailed;
        P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("handleSignalMsg"), "session %p end send signal message",
                static_cast<void*>(this));
    }
    if (status)
        m_channel->notifySessionStatus(this, *status);
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("handleSignalMsg"), "session %p handle signal message over",
            static_cast<void*>(this));
}

void tunnelSession::stopSession() {
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("stopSession"), "stop session(%u)", m_id);
    std::uint8_t old;
    {
        std::lock_guard lock(m_mutex);
        old = m_state;
        m_state = stateStopped;
    }
    std::uint16_t type;
    if (old == stateOpen || old == stateClosing)
        type = frame::msgFin;
    else if (old == stateStopped || old == stateIdle)
        return;
    else
        type = frame::msgReset;
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("stopSession"), "session(%u) send session fin message", m_id);
    sendSignal(type);
}

} // namespace TRBP2P
