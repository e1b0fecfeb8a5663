#pragma once

#include "flowrelay/include/FlowRelayTypes.h"

#include <chrono>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

namespace relay {
class P2PSignal;
}

namespace TRBP2P {
class tunnelClient;
class tunnelSession;
} // namespace TRBP2P

namespace TRB {

using Milliseconds = std::chrono::milliseconds;

/// The process's one P2P client, and the routes of what it tells: signals out over the handles' relay links, the
/// news of each channel to the link that opened it. Thread-safe.
///
/// The library calls back on its own two threads, under this object's lock. So a Carrier or Listener must neither
/// block nor call this object from its methods: each posts to the event loop. Once removed, one is never called
/// again.
class PeerClient {
public:
    /// A relay link that can carry signals, for its camera or (cameraId empty) for the service.
    class Carrier {
    public:
        virtual void carrySignal(const relay::P2PSignal& signal) = 0;

    protected:
        ~Carrier() = default;
    };

    /// What one channel that this side opened goes through. Data is valid only during the call.
    class Listener {
    public:
        virtual void onChannelUp() = 0;
        virtual void onSessionOpen() = 0;
        virtual void onData(std::span<const std::uint8_t> data) = 0;
        /// Setting up failed, or the channel was lost.
        virtual void onFailed() = 0;

    protected:
        ~Listener() = default;
    };

    /// Starts the client the first time, with the configured servers; a started client keeps them. Any thread.
    static void start(const std::string& stunHost, int stunPort, const std::string& relayHost, int relayPort);
    /// Null until start(), and once the process exits.
    static PeerClient* instance();

    void addCarrier(Carrier& carrier, const std::string& cameraId);
    /// Sends the signals kept for want of a link.
    void setCarrierUp(Carrier& carrier, bool isUp);
    void removeCarrier(Carrier& carrier);
    /// A signal that a relay link received.
    void input(const relay::P2PSignal& signal);

    /// The channel's id, or empty when refused. The listener is told what comes of it until closeChannel().
    std::string openChannel(const std::string& localId, const std::string& cameraId, Milliseconds timeout,
                            Listener& listener);
    /// Asks for the channel's one session once it is up; the listener hears onSessionOpen() or onFailed().
    bool openSession(const std::string& channelId);
    /// The bytes taken, or negative. Blocks for up to `timeout`, so never on the event loop.
    int send(const std::string& channelId, std::span<const std::uint8_t> data, Milliseconds timeout);
    void closeChannel(const std::string& channelId);

private:
    /// A session of the library, as a value that may be stale: sending on a stale one fails.
    struct SessionRef {
        TRBP2P::tunnelSession* session = nullptr;
        std::uint32_t id = 0;
    };
    struct Channel {
        Listener* listener = nullptr;
        SessionRef session;
    };
    struct CarrierEntry {
        std::string cameraId;
        bool isUp = false;
    };

    struct LibraryCalls;

    PeerClient(const std::string& stunHost, int stunPort, const std::string& relayHost, int relayPort);
    void stop();

    void route(const relay::P2PSignal& signal);
    Carrier* carrierFor(const std::string& cameraId);

    TRBP2P::tunnelClient* m_slot = nullptr;

    std::mutex m_mutex;
    std::map<Carrier*, CarrierEntry> m_carriers;
    std::map<std::string, Channel> m_channels;
    /// The last request for the signalling server that no link could take.
    std::unique_ptr<relay::P2PSignal> m_keptServerSignal;
};

} // namespace TRB
