// The transport channel implementation: it gathers this side's candidates through a port allocator session, pairs
// them with the peer's, checks the pairs, selects one (the nominated pair once there is one, before that the best
// writable pair) and sends on it.
//
// Threads: made, connected, fed and deleted on its transport's worker thread, where all its signals are emitted;
// sendPacket, setOption and getError may be called from any thread.
#pragma once

#include "flowrelay/p2p/base/MessageQueue.h"
#include "flowrelay/p2p/ice/Candidate.h"
#include "flowrelay/p2p/ice/Connection.h"
#include "flowrelay/p2p/ice/TransportChannel.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace TRBBase {
class thread;
}

namespace TRBP2P {

class port;
class portAllocator;
class portAllocatorSession;
class stunMessage;
class transport;

class p2pTransportChannel : public transportChannel, public TRBBase::messageHandler {
public:
    /// How often pairs are checked while some are not yet writable, and how often otherwise.
    static constexpr int kCheckingIntervalMs = 50;
    static constexpr int kSteadyIntervalMs = 500;
    /// A writable pair is checked this often to keep it (and its NAT bindings) alive.
    static constexpr std::uint32_t kKeepAliveMs = 2500;
    /// A pair that is not writable yet is checked at most this often.
    static constexpr std::uint32_t kRecheckMs = 200;

    p2pTransportChannel(const std::string& name, transport* owner, TRBBase::thread& worker, portAllocator* allocator);
    ~p2pTransportChannel() override;

    transport* owner() const { return m_owner; }
    /// Starts gathering and checking. The worker thread.
    void connect();
    /// A candidate of the peer. The worker thread.
    void onRemoteCandidate(const candidate& remote);

    int sendPacket(const char* data, std::size_t length) override;
    int setOption(option which, int value) override;
    int getError() override { return m_error; }

    /// The pair that sends; null when none is writable. The worker thread.
    connection* selectedConnection() const { return m_selected; }
    const std::vector<connection*>& connections() const { return m_connections; }
    bool controlling() const { return m_role.controlling; }
    /// Every adapter has been through every phase, and every port is ready or has failed.
    bool gatheringComplete() const;

    void onMessage(TRBBase::message& msg) override;

    /// This side's candidates, as they are gathered.
    evtlink::signal<p2pTransportChannel*, const std::vector<candidate>&> signalCandidatesReady;
    /// transport::STATE_CONNECTED, STATE_CONNECTIONLOST or STATE_FAILED.
    evtlink::signal<p2pTransportChannel*, int> signalConnectionState;

private:
    enum : std::uint32_t { MSG_CHECK = 1 };

    void onPortReady(portAllocatorSession* session, port* ready);
    void onCandidatesReady(portAllocatorSession* session, const std::vector<candidate>& candidates);
    void onUnknownAddress(port* at, const TRBBase::socketAddress& from, const stunMessage& request,
                          const std::string& remoteUsername);
    void onPortDestroyed(port* gone);
    void onConnectionStateChange(connection* pair);
    void onConnectionReadPacket(connection* pair, const char* data, std::size_t length);
    void onConnectionNominated(connection* pair);
    void onConnectionRoundTrip(connection* pair, int milliseconds);
    void onConnectionDestroyed(connection* pair);

    void addConnection(connection* pair);
    void check();
    void pingOne(std::uint32_t now);
    void selectBest();
    void updateFlags();
    void scheduleCheck(int delayMs);
    connection* bestWritable(bool nominatedOnly) const;

    transport* m_owner;
    TRBBase::thread& m_worker;
    portAllocator* m_allocator;
    std::unique_ptr<portAllocatorSession> m_session;
    iceRole m_role;
    bool m_started = false;
    bool m_everWritable = false;
    bool m_failed = false;
    bool m_remoteCandidatesSeen = false;
    bool m_checkScheduled = false;
    std::vector<port*> m_ports;
    std::vector<candidate> m_remoteCandidates;
    std::vector<connection*> m_connections;

    mutable std::mutex m_sendMutex; // guards m_selected against its destruction, and the option below
    connection* m_selected = nullptr;
    int m_dontFragment = -1;
    std::atomic<int> m_error{0};
};

} // namespace TRBP2P
