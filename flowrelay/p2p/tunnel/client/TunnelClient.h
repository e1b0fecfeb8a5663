// The one P2P client of a process: its two worker threads, the port allocator, the signalling layer, and the tunnel
// channels to peers. It fetches the relay servers and their credentials through the application's signal sender and
// refreshes them before they expire.
//
// Threads: the application's threads call the public operations; they take short locks and post to the main thread
// ("HRP2P_MAIN_THRD": ICE fetch, signalling, tunnel channels). Transports, ports and pseudo-TCP run on the work thread
// ("HRP2P_WORK_THRD"). Every callback comes from one of the two. The owner stops (with release) and then deletes it,
// never on one of those threads.
#pragma once

#include "flowrelay/p2p/base/MessageQueue.h"
#include "flowrelay/p2p/base/NetworkManager.h"
#include "flowrelay/p2p/base/Signal.h"
#include "flowrelay/p2p/tunnel/channel/ChannelPeers.h"
#include "flowrelay/p2p/tunnel/signal/SessionManager.h"

#include <atomic>
#include <deque>
#include <json/value.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace TRBBase {
class thread;
}

namespace TRBP2P {

class defaultPortAllocator;
class tunnelChannel;

using channelStatusCallback = void (*)(tunnelClient** slot, const std::string& channelId, std::uint8_t status);
using sessionStatusCallback = void (*)(tunnelClient** slot, const std::string& channelId, sessionReference session,
                                       std::uint8_t status);
/// The bytes are valid only during the call.
using sessionDataCallback = void (*)(tunnelClient** slot, const std::string& channelId, sessionReference session,
                                     const std::uint8_t* data, std::size_t length);
using roundTripCallback = void (*)(tunnelClient** slot, const std::string& channelId, int milliseconds);

/// The texts that name a channel.
struct channelInfo {
    std::string channelId;
    std::string localId;
    std::string peerId;
};

class tunnelClient : public sessionClient,
                     public channelOwner,
                     public TRBBase::messageHandler,
                     public evtlink::hasSlots {
public:
    enum clientState : std::uint8_t { stateCreated = 0, stateInitialised = 1, stateStarted = 2 };
    static constexpr int kDefaultStunPort = 19302;
    static constexpr int kDefaultRelayPort = 5000;

    /// Starts both threads. `slot` is the caller's cell that holds this client, handed to every callback.
    tunnelClient(tunnelClient** slot, std::uint16_t maxChannels);
    ~tunnelClient() override;

    bool initTunnelClient(const std::string& stunHost, int stunPort, const std::string& relayHost, int relayPort);
    /// Starts from the initialised state, with a fetch of the ICE servers; logs a refusal otherwise.
    void startTunnelClient();
    bool stopTunnelClient(bool release);
    clientState state() const { return m_state; }

    /// False for a null sender, or before initTunnelClient.
    bool setSignalSender(signalSender sender);
    /// False for a null callback or when one is registered already.
    bool setChannelStatusCallback(channelStatusCallback callback);
    bool setSessionStatusCallback(sessionStatusCallback callback);
    bool setSessionDataCallback(sessionDataCallback callback);
    bool setRTTCallback(roundTripCallback callback);

    /// A received session signalling message (dropped before initTunnelClient) or server message (an ICE reply).
    void inputSessionMessage(Json::Value message);
    void inputServerMessage(Json::Value message);

    /// The new channel's id, or empty when refused.
    std::string createTunnel(const std::string& localId, const std::string& peerId, int timeoutMs);
    bool destroyChannel(const std::string& channelId);
    /// False when no channel has that id.
    bool getChannelInfo(const std::string& channelId, channelInfo& info);
    /// {null, 0} when refused.
    sessionReference createSession(const std::string& channelId, std::uint8_t sessionType);
    /// The bytes taken, or negative; -1 for a reference that names no live session.
    int sendSessionData(const sessionReference& session, const std::uint8_t* data, std::size_t length, int encrypt,
                        int timeoutMs);
    /// False for a reference that names no live session.
    bool destroySession(const sessionReference& session);

    std::uint16_t channelCount() const;

    // sessionClient
    void onCreateChannel(session* made, bool create) override;
    void onDestroyChannel(session* gone) override;
    // channelOwner
    void chanStatusHandler(const std::string& channelId, std::uint8_t status, std::uint8_t writable,
                           std::uint8_t initiator) override;
    void reportSessionStatus(const std::string& channelId, const sessionReference& session,
                             std::uint8_t status) override;
    void deliverSessionData(const std::string& channelId, const sessionReference& session, const std::uint8_t* data,
                            std::size_t length) override;
    void reportRoundTripTime(const std::string& channelId, int milliseconds) override;
    bool channelsOverLimit() override;
    sessionRegistry& sessions() override { return m_registry; }

    void onMessage(TRBBase::message& msg) override;

private:
    enum : std::uint32_t {
        MSG_OPENCHANNEL = 1,
        MSG_CLOSECHANNEL = 2,
        MSG_RELEASEALL = 3,
        MSG_GETICESERVER = 4,
        MSG_ICEREPLY = 5,
        MSG_ICETIMEOUT = 6,
    };
    struct tunnelData;

    void openChannel(const tunnelData& data);
    void closeChannel(const std::string& channelId);
    void destroyTunnel();
    void getIceServerInfo();
    void handerICEServerInfo(const Json::Value* reply);
    void retryIceFetch();
    tunnelChannel* addChannel(session* made, const channelInfo& info);
    std::uint32_t newSessionId() const;

    tunnelClient** const m_context;
    std::atomic<channelStatusCallback> m_channelStatus{nullptr};
    std::atomic<sessionStatusCallback> m_sessionStatus{nullptr};
    std::atomic<sessionDataCallback> m_sessionData{nullptr};
    std::atomic<roundTripCallback> m_roundTrip{nullptr};
    std::atomic<clientState> m_state{stateCreated};
    std::uint8_t m_iceRetries = 0; // main thread
    const std::uint16_t m_maxChannels;

    std::unique_ptr<TRBBase::thread> m_workThread;
    std::unique_ptr<TRBBase::thread> m_mainThread;
    TRBBase::networkManager m_networks;
    std::unique_ptr<defaultPortAllocator> m_allocator;
    std::unique_ptr<sessionManager> m_manager;
    std::unique_ptr<signalTask> m_signalTask;
    sessionRegistry m_registry;

    struct channelEntry {
        tunnelChannel* channel;
        channelInfo info;
    };
    mutable std::mutex m_channelMutex; // guards the table and the count
    std::map<std::string, channelEntry> m_channels;
    std::uint16_t m_channelCount = 0;

    std::mutex m_iceMutex; // guards the replies
    std::deque<Json::Value> m_iceReplies;
};

} // namespace TRBP2P
