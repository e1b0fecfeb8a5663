#include "SessionManager.h"

#include "base/Json.h"
#include "base/Redact.h"
#include "flowrelay/p2p/base/Log.h"
#include "flowrelay/p2p/base/Thread.h"
#include "flowrelay/p2p/tunnel/signal/Session.h"

#include <json/writer.h>

namespace TRBP2P {

namespace {

constexpr std::uint32_t kTakeIncoming = 0;

std::string styled(const Json::Value& message) {
    return Json::StyledWriter().write(message);
}

/// The members that the session and its channel read later, checked here so that a message of a wrong type is
/// dropped whole before it reaches them. The candidates themselves are the transport's to check.
void checkOtherMembers(zr::JsonMembers& members) {
    for (const char* text : {"chanEncryKey", "reason", "error", "failflag", "failmsg"})
        (void)members.text(text);
    (void)members.array("candidates");
}

} // namespace

sessionManager::sessionManager(portAllocator* allocator, TRBBase::thread* signalling, TRBBase::thread* worker,
                               sessionClient* client)
    : m_allocator(allocator), m_client(client), m_signalling(signalling), m_worker(worker ? worker : signalling) {}

sessionManager::~sessionManager() {
    disconnectAll();
}

session* sessionManager::makeSession(const std::string& localId, const std::string& peerId, const std::string& transId,
                                     bool create, int timeoutMs) {
    auto* made = new session(this, localId, transId, timeoutMs);
    made->setTcpOptions(m_tcpOptions);
    if (!peerId.empty())
        made->setPeerId(peerId);
    m_sessions[transId] = made;
    made->signalSend.connect(this, &sessionManager::relay);
    if (m_client)
        m_client->onCreateChannel(made, create);
    return made;
}

session* sessionManager::createSession(const std::string& localId, const std::string& transId, int timeoutMs) {
    return makeSession(localId, {}, transId, false, timeoutMs);
}

void sessionManager::relay(std::uint8_t type, const std::string& source, const std::string& destination,
                           const Json::Value& message) {
    signalOutgoing(type, source, destination, message);
}

session* sessionManager::findSession(const std::string& transId) const {
    const auto found = m_sessions.find(transId);
    return found == m_sessions.end() ? nullptr : found->second;
}

void sessionManager::eraseSession(const std::string& transId) {
    m_sessions.erase(transId);
}

void sessionManager::onIncomingMessage(const Json::Value& message) {
    static constexpr const char* kFunction = "TRBP2P::sessionManager::onIncomingMessage";
    // Channel keys ride in these messages; the log sees them masked.
    P2P_LOG(TRBBase::logError, kFunction, "incoming message Handler: %s", zr::redact(styled(message)).c_str());
    zr::JsonMembers members(message);
    const std::string destination = members.text("dstId");
    const std::string source = members.text("srcId");
    const std::string transId = members.text("transId");
    const int type = members.number<int>("type");
    const int timeoutMs = members.number<int>("timeout");
    checkOtherMembers(members);
    if (members.malformed()) {
        P2P_LOG(TRBBase::logError, kFunction, "incoming message malformed: %s", members.fault().c_str());
        return;
    }
    if (destination.empty() || source.empty() || transId.empty()) {
        P2P_LOG(TRBBase::logError, kFunction, "incoming message illegality!!");
        return;
    }
    if (session* known = findSession(transId)) {
        known->onSignalMessage(message);
        return;
    }
    if (!members.has("type"))
        return;
    if (type == session::msgRequest) {
        makeSession(destination, source, transId, true, timeoutMs)->onSignalMessage(message);
    } else if (type == session::msgAccept) {
        Json::Value reply(Json::objectValue);
        reply["srcId"] = destination;
        reply["dstId"] = source;
        reply["transId"] = transId;
        reply["type"] = session::msgReject;
        reply["error"] = "p2p signal message error";
        signalOutgoing(1, destination, source, reply);
    }
}

signalTask::signalTask(tunnelClient** context, sessionManager* manager) : m_context(context), m_manager(manager) {}

signalTask::~signalTask() {
    disconnectAll();
    m_manager->signallingThread()->clear(this);
}

void signalTask::setSignalSender(signalSender sender) {
    std::lock_guard lock(m_mutex);
    m_sender = sender;
}

bool signalTask::hasSender() const {
    std::lock_guard lock(m_mutex);
    return m_sender != nullptr;
}

void signalTask::queueMessage(Json::Value message) {
    {
        std::lock_guard lock(m_mutex);
        m_incoming.push_back(std::move(message));
    }
    m_manager->signallingThread()->post(this, kTakeIncoming, nullptr, true);
}

void signalTask::onMessage(TRBBase::message& msg) {
    if (msg.id != kTakeIncoming)
        return;
    Json::Value message;
    {
        std::lock_guard lock(m_mutex);
        if (m_incoming.empty())
            return;
        message = std::move(m_incoming.front());
        m_incoming.pop_front();
    }
    m_manager->onIncomingMessage(message);
}

void signalTask::connectOutgoing() {
    m_manager->signalOutgoing.disconnect(this);
    m_manager->signalOutgoing.connect(this, &signalTask::onOutgoingMessage);
}

void signalTask::disconnectOutgoing() {
    m_manager->signalOutgoing.disconnect(this);
}

void signalTask::onOutgoingMessage(std::uint8_t type, const std::string& source, const std::string& destination,
                                   const Json::Value& message) {
    signalSender sender;
    {
        std::lock_guard lock(m_mutex);
        sender = m_sender;
    }
    if (sender) {
        const std::string text = styled(message);
        if (sender(m_context, type, source, destination, {text.data(), text.size()}, 0) >= 0)
            return;
    }
    P2P_LOG(TRBBase::logError, "signalTask::onOutgoingMessage",
            "############Send P2P Signal Message From %s To %s Failed", source.c_str(), destination.c_str());
}

} // namespace TRBP2P
