// Which ports to make, on which adapters, with which servers and credentials.
//
// The tunnel client makes one defaultPortAllocator and keeps its ICE server records current (setIceServers, any
// thread). Every transport channel asks it for a defaultPortAllocatorSession, which runs one gatherSequence per adapter
// on the thread that began it and reports ports and candidates on that thread. The allocator must outlive its
// sessions.
#pragma once

#include "flowrelay/p2p/base/MessageQueue.h"
#include "flowrelay/p2p/base/NetworkManager.h"
#include "flowrelay/p2p/base/Signal.h"
#include "flowrelay/p2p/base/SocketAddress.h"
#include "flowrelay/p2p/ice/Candidate.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace TRBBase {
class thread;
}

namespace TRBP2P {

class connection;
class port;
class gatherSequence;

/// Allocation flags.
enum : std::uint32_t {
    PORTALLOCATOR_DISABLE_UDP = 0x01,
    PORTALLOCATOR_DISABLE_STUN = 0x02,
    PORTALLOCATOR_DISABLE_RELAY = 0x04,
    PORTALLOCATOR_ENABLE_ALL = 0x08, // what the tunnel client sets: every kind of port, no churn
    PORTALLOCATOR_ENABLE_CHURN = 0x10,
};

enum iceServerType : int { ICE_SERVER_STUN = 1, ICE_SERVER_TURN = 2 };

/// One server of the ICE server reply.
struct iceServerRecord {
    int type = 0;
    int protocol = 0;
    int port = 0;
    std::string address; // numeric or host text
    std::string username;
    std::string password;
};

/// The user name and password of the relay when the ICE server reply brought none; the password is a built-in key.
extern const char* const kDefaultRelayUsername;
const std::string& defaultRelayPassword();

struct relayServerList {
    std::vector<protocolAddress> addresses;
    float preference = 0;
};

/// The servers and credentials of one round of gathering.
class portConfiguration : public TRBBase::messageData {
public:
    TRBBase::socketAddress stunAddress;
    std::string username;
    std::string password;
    std::string magicCookie; // the three further relay texts, passed on unchanged
    std::string realm;
    std::string software;
    int relayOption = 1;
    std::vector<relayServerList> relays;
};

class portAllocatorSession;

class portAllocator {
public:
    virtual ~portAllocator() = default;
    virtual std::unique_ptr<portAllocatorSession> createSession(const std::string& name) = 0;
    /// Any thread.
    virtual void setIceServers(const std::vector<iceServerRecord>& servers) = 0;
};

class portAllocatorSession : public evtlink::hasSlots {
public:
    explicit portAllocatorSession(std::uint32_t flags) : m_flags(flags) {}
    ~portAllocatorSession() override = default;

    std::uint32_t flags() const { return m_flags; }
    std::uint32_t generation() const { return m_generation; }

    /// On the thread that will run the session (its network thread).
    virtual void beginAllocation() = 0;
    /// Starts or resumes gathering; the number of ports.
    virtual int resumeAllocation() = 0;
    virtual void pauseAllocation() = 0;
    virtual bool isAllocating() const = 0;
    /// Whether every adapter has been through every phase and every port is ready or gone.
    virtual bool isComplete() const = 0;

    evtlink::signal<portAllocatorSession*, port*> signalPortReady;
    evtlink::signal<portAllocatorSession*, const std::vector<candidate>&> signalCandidatesReady;

private:
    std::uint32_t m_flags;
    std::uint32_t m_generation = 0;
};

class defaultPortAllocator : public portAllocator {
public:
    defaultPortAllocator(std::uint32_t flags, TRBBase::networkManager* networks,
                         const TRBBase::socketAddress& stunAddress,
                         const std::vector<TRBBase::socketAddress>& relayAddresses);
    ~defaultPortAllocator() override;

    std::unique_ptr<portAllocatorSession> createSession(const std::string& name) override;
    void setIceServers(const std::vector<iceServerRecord>& servers) override;

    std::uint32_t flags() const { return m_flags; }
    TRBBase::networkManager* networks() const { return m_networks; }
    const TRBBase::socketAddress& stunAddress() const { return m_stunAddress; }
    const std::vector<TRBBase::socketAddress>& relayAddresses() const;
    std::vector<iceServerRecord> iceServers() const;

    /// Sequences then gather only relayed candidates.
    void setRelayOnly(bool value) { m_relayOnly = value; }
    bool relayOnly() const { return m_relayOnly; }
    /// The local port of UDP ports; 0: any.
    void setLocalUdpPort(std::uint16_t port) { m_localUdpPort = port; }
    std::uint16_t localUdpPort() const { return m_localUdpPort; }

    /// The lowest phase (0 Udp, 1 Relay) through which any connection has become writable; -1 before that.
    int bestUsablePhase() const { return m_bestUsablePhase; }
    void noteUsablePhase(int phase);

private:
    std::uint32_t m_flags;
    TRBBase::networkManager* m_networks;
    TRBBase::socketAddress m_stunAddress;
    std::vector<TRBBase::socketAddress> m_relayAddresses;
    mutable std::mutex m_mutex; // guards m_iceServers
    std::vector<iceServerRecord> m_iceServers;
    std::atomic<int> m_bestUsablePhase{-1};
    std::atomic<bool> m_relayOnly{false};
    std::atomic<std::uint16_t> m_localUdpPort{0};
};

class defaultPortAllocatorSession : public portAllocatorSession, public TRBBase::messageHandler {
public:
    enum : std::uint32_t { MSG_CONFIG_START = 1, MSG_CONFIG_READY = 2, MSG_ALLOCATE = 3, MSG_CHURN = 5 };

    defaultPortAllocatorSession(defaultPortAllocator& allocator, const std::string& name);
    ~defaultPortAllocatorSession() override;

    void beginAllocation() override;
    int resumeAllocation() override;
    void pauseAllocation() override;
    bool isAllocating() const override { return m_running; }
    bool isComplete() const override;
    void setIceServers(const std::vector<iceServerRecord>& servers);

    void onMessage(TRBBase::message& msg) override;

    // For the sequences.
    defaultPortAllocator& allocator() const { return m_allocator; }
    TRBBase::thread* networkThread() const { return m_networkThread; }
    void addAllocatedPort(std::unique_ptr<port> made, float preference, gatherSequence* sequence, bool prepare);
    void enableProtocol(gatherSequence* sequence, protocolType proto);

private:
    struct portEntry {
        std::unique_ptr<port> owned;
        gatherSequence* sequence;
        bool ready = false;
        bool failed = false;
    };

    void buildConfigurations();
    void buildDefaultConfiguration();
    void allocateOnNetworks();
    void churn();
    portEntry* find(port* which);
    void onAddressReady(port* which);
    void onAddressError(port* which);
    void onConnectionCreated(port* which, connection* made);
    void onConnectionStateChange(connection* which);
    void onPortDestroyed(port* which);
    void reportCandidates(const portEntry& entry, gatherSequence* onlyEnabledIn);

    defaultPortAllocator& m_allocator;
    std::string m_name;
    TRBBase::thread* m_networkThread = nullptr;
    bool m_allocationStarted = false;
    bool m_running = false;
    std::vector<std::unique_ptr<portConfiguration>> m_configurations;
    std::list<std::unique_ptr<gatherSequence>> m_sequences;
    std::vector<TRBBase::socketAddress> m_relayAddresses;
    mutable std::mutex m_mutex; // guards m_iceServers
    std::vector<iceServerRecord> m_iceServers;
    std::list<portEntry> m_ports;
};

} // namespace TRBP2P
