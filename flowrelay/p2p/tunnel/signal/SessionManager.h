// The signalling sessions of the client by transaction id, and the task that carries signal messages between them and
// the application's signal sender.
//
// Threads: the manager routes on the signalling thread; its table is touched only there. The signal task queues
// received messages on any thread and hands them over on the signalling thread, one per message, in order of
// arrival. Outgoing messages reach the sender on whichever library thread emits them.
#pragma once

#include "flowrelay/p2p/base/MessageQueue.h"
#include "flowrelay/p2p/base/Signal.h"

#include <deque>
#include <json/value.h>
#include <map>
#include <mutex>
#include <string>

namespace TRBBase {
class thread;
}

namespace TRBP2P {

class portAllocator;
class session;
class tunnelClient;

/// Told about every new signalling session.
class sessionClient {
public:
    virtual ~sessionClient() = default;
    /// `create` is set for a request from a peer, whose channel the client then makes.
    virtual void onCreateChannel(session* made, bool create) = 0;
    virtual void onDestroyChannel(session* gone) = 0;
};

class sessionManager : public evtlink::hasSlots {
public:
    /// Every new session's pseudo-TCP runs without Nagle's rule.
    static constexpr std::uint32_t kTcpOptions = 1;

    sessionManager(portAllocator* allocator, TRBBase::thread* signalling, TRBBase::thread* worker,
                   sessionClient* client);
    ~sessionManager() override;

    /// A session for a channel that this side opens.
    session* createSession(const std::string& localId, const std::string& transId, int timeoutMs);
    /// Routes one received signal message.
    void onIncomingMessage(const Json::Value& message);
    session* findSession(const std::string& transId) const;
    /// Forgets the session; the caller deletes it.
    void eraseSession(const std::string& transId);

    portAllocator* allocator() const { return m_allocator; }
    TRBBase::thread* signallingThread() const { return m_signalling; }
    TRBBase::thread* workerThread() const { return m_worker; }

    /// (type, source id, destination id, message) of every message that a session or the client sends.
    evtlink::signal<std::uint8_t, const std::string&, const std::string&, const Json::Value&> signalOutgoing;

private:
    session* makeSession(const std::string& localId, const std::string& peerId, const std::string& transId, bool create,
                         int timeoutMs);
    void relay(std::uint8_t type, const std::string& source, const std::string& destination,
               const Json::Value& message);

    std::uint32_t m_tcpOptions = kTcpOptions;
    portAllocator* m_allocator;
    sessionClient* m_client;
    TRBBase::thread* m_signalling;
    TRBBase::thread* m_worker;
    std::map<std::string, session*> m_sessions;
};

/// The message as the application's signal sender gets it: the JSON text and its length.
struct signalText {
    const char* data;
    std::size_t length;
};

/// The application's signal sender: (client slot, type, source id, destination id, text, 0); negative when not sent.
using signalSender = std::int8_t (*)(tunnelClient** slot, std::uint8_t type, const std::string& source,
                                     const std::string& destination, signalText message, int reserved);

class signalTask : public TRBBase::messageHandler, public evtlink::hasSlots {
public:
    signalTask(tunnelClient** slot, sessionManager* manager);
    ~signalTask() override;

    /// Replaces any earlier sender. Any thread.
    void setSignalSender(signalSender sender);
    bool hasSender() const;
    /// Queues one received message for the signalling thread. Any thread.
    void queueMessage(Json::Value message);
    /// Starts and stops passing the manager's outgoing messages to the sender.
    void connectOutgoing();
    void disconnectOutgoing();

    void onOutgoingMessage(std::uint8_t type, const std::string& source, const std::string& destination,
                           const Json::Value& message);
    void onMessage(TRBBase::message& msg) override;

private:
    tunnelClient** const m_context;
    sessionManager* const m_manager;
    mutable std::mutex m_mutex; // guards the sender and the queue
    signalSender m_sender = nullptr;
    std::deque<Json::Value> m_incoming;
};

} // namespace TRBP2P
