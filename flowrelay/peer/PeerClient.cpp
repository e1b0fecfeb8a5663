#include "PeerClient.h"

#include "flowrelay/Log.h"
#include "flowrelay/p2p/base/Log.h"
#include "flowrelay/p2p/tunnel/channel/TunnelChannel.h"
#include "flowrelay/p2p/tunnel/channel/TunnelSession.h"
#include "flowrelay/p2p/tunnel/client/ClientSetUp.h"
#include "flowrelay/proto/RelayMessage.pb.h"
#include "flowrelay/session/SessionRegistry.h"

#include <atomic>
#include <cstdlib>

namespace TRB {
namespace {

constexpr std::uint16_t kMaxChannels = 32;
constexpr int kEncrypted = 1;
const std::string kServerId = "server";

using channel = TRBP2P::tunnelChannel;
using session = TRBP2P::tunnelSession;
/// Of a channel status: what happened. The rest tells whether the channel is writable.
constexpr std::uint8_t kStatusKind = 0xF0;

std::atomic<PeerClient*> g_instance{nullptr};

/// The library takes 1 and 4 as session signalling and 3 and 5 as the signalling server's; 2 and 6 it passes over.
std::uint8_t libraryType(std::uint32_t relayType) {
    switch (relayType) {
    case 1:
    case 4: return TRBP2P::signalSession;
    case 3:
    case 5: return TRBP2P::signalServer;
    default: return TRBP2P::signalIgnored;
    }
}

} // namespace

/// The functions that the library calls, with its own types.
struct PeerClient::LibraryCalls {
    static PeerClient* self() { return g_instance.load(); }

    static std::int8_t sendSignal(TRBP2P::tunnelClient**, std::uint8_t type, const std::string& source,
                                  const std::string& destination, TRBP2P::signalText text, int) {
        relay::P2PSignal signal;
        signal.set_type(type);
        signal.set_source(source);
        signal.set_destination(destination);
        signal.set_text(text.data, text.length);
        if (PeerClient* client = self())
            client->route(signal);
        return 0; // Also when no link took it: the library's own time-outs cover a lost signal.
    }

    /// Runs `tell` with the listener of the channel, if it has one, under the lock.
    template <class Tell>
    static void tellListener(const std::string& channelId, Tell tell) {
        PeerClient* client = self();
        if (!client)
            return;
        const std::lock_guard lock(client->m_mutex);
        if (const auto found = client->m_channels.find(channelId); found != client->m_channels.end())
            tell(*found->second.listener);
    }

    static void onChannelStatus(TRBP2P::tunnelClient**, const std::string& channelId, std::uint8_t status) {
        const std::uint8_t kind = status & kStatusKind;
        tellListener(channelId, [kind](Listener& listener) {
            if (kind == channel::statusConnectedInitiated)
                listener.onChannelUp();
            else if (kind == channel::statusFailed || kind == channel::statusLost)
                listener.onFailed();
        });
    }

    // This side opens one session on each of its channels, so news of the channel's session is news of that one.
    static void onSessionStatus(TRBP2P::tunnelClient**, const std::string& channelId, TRBP2P::sessionReference,
                                std::uint8_t status) {
        tellListener(channelId, [status](Listener& listener) {
            if (status == session::statusOpenedHere)
                listener.onSessionOpen();
            else if (status == session::statusFailed || status == session::statusClosed)
                listener.onFailed();
        });
    }

    static void onSessionData(TRBP2P::tunnelClient**, const std::string& channelId, TRBP2P::sessionReference,
                              const std::uint8_t* data, std::size_t length) {
        tellListener(channelId, [=](Listener& listener) { listener.onData({data, length}); });
    }

    static void onRoundTrip(TRBP2P::tunnelClient**, const std::string&, int) {}

    // Called under the library's log lock; the lines come masked.
    static void onLog(int, const char* line, int length) {
        std::string_view text(line, std::size_t(std::max(length, 0)));
        while (!text.empty() && text.back() == '\n')
            text.remove_suffix(1);
        log::write("p2p", text);
    }
};

void PeerClient::start(const std::string& stunHost, int stunPort, const std::string& relayHost, int relayPort) {
    static std::once_flag once;
    bool isNew = false;
    std::call_once(once, [&] {
        // Never destroyed, so that handles closed very late still find it, if stopped. Held here too, since a client
        // whose set-up failed publishes no instance.
        static const PeerClient* const kept = new PeerClient(stunHost, stunPort, relayHost, relayPort);
        (void)kept;
        // Registered after the library has built its own statics, this runs before they go: the sessions close
        // their channels, then the client stops.
        std::atexit([] {
            SessionRegistry::instance().destroyAll();
            if (PeerClient* client = instance())
                client->stop();
        });
        isNew = true;
    });
    // A started client keeps its servers; the library says so in its log.
    if (PeerClient* client = instance(); client && !isNew)
        TRBP2P::initP2PClient(&client->m_slot, stunHost, stunPort, relayHost, relayPort);
}

PeerClient::PeerClient(const std::string& stunHost, int stunPort, const std::string& relayHost, int relayPort) {
    // Published first: the callbacks may come before the set-up returns.
    g_instance = this;
    const TRBP2P::clientCallbacks callbacks{&LibraryCalls::onLog,           &LibraryCalls::sendSignal,
                                            &LibraryCalls::onChannelStatus, &LibraryCalls::onSessionStatus,
                                            &LibraryCalls::onSessionData,   &LibraryCalls::onRoundTrip};
    if (!TRBP2P::setUpP2PClient(&m_slot, kMaxChannels, stunHost, stunPort, relayHost, relayPort, callbacks))
        g_instance = nullptr;
}

PeerClient* PeerClient::instance() {
    return g_instance.load();
}

void PeerClient::stop() {
    if (!m_slot)
        return;
    TRBP2P::stopP2PClient(&m_slot, 1);
    TRBP2P::destroyP2PClient(&m_slot);
    g_instance = nullptr;
}

void PeerClient::addCarrier(Carrier& carrier, const std::string& cameraId) {
    const std::lock_guard lock(m_mutex);
    m_carriers[&carrier] = {cameraId, false};
}

void PeerClient::setCarrierUp(Carrier& carrier, bool isUp) {
    const std::lock_guard lock(m_mutex);
    const auto found = m_carriers.find(&carrier);
    if (found == m_carriers.end())
        return;
    found->second.isUp = isUp;
    if (isUp && m_keptServerSignal)
        carrier.carrySignal(*std::exchange(m_keptServerSignal, nullptr));
}

void PeerClient::removeCarrier(Carrier& carrier) {
    const std::lock_guard lock(m_mutex);
    m_carriers.erase(&carrier);
}

PeerClient::Carrier* PeerClient::carrierFor(const std::string& cameraId) {
    Carrier* any = nullptr;
    for (auto& [carrier, entry] : m_carriers) {
        if (!entry.isUp)
            continue;
        if (entry.cameraId == cameraId)
            return carrier;
        any = any ? any : carrier;
    }
    // A camera is reached only through its own connection; the signalling server through any.
    return cameraId == kServerId ? any : nullptr;
}

void PeerClient::route(const relay::P2PSignal& signal) {
    const std::lock_guard lock(m_mutex);
    if (Carrier* carrier = carrierFor(signal.destination()))
        carrier->carrySignal(signal);
    else if (signal.destination() == kServerId)
        m_keptServerSignal = std::make_unique<relay::P2PSignal>(signal);
}

void PeerClient::input(const relay::P2PSignal& signal) {
    TRBP2P::inputSignalMessage(&m_slot, libraryType(signal.type()), signal.text().data(), signal.text().size());
}

std::string PeerClient::openChannel(const std::string& localId, const std::string& cameraId, Milliseconds timeout,
                                    Listener& listener) {
    // Under the lock, so that no news of the channel can come before it is listed.
    const std::lock_guard lock(m_mutex);
    std::string channelId;
    if (TRBP2P::createP2PChannel(&m_slot, localId, cameraId, nullptr, int(timeout.count()), channelId) != 0)
        return {};
    m_channels[channelId] = {&listener, {}};
    return channelId;
}

bool PeerClient::openSession(const std::string& channelId) {
    // Without the lock: the library may report on the channel meanwhile.
    TRBP2P::sessionReference session;
    if (TRBP2P::createP2PSession(&m_slot, channelId, 0, session::kSessionTypeDefault, session) != 0)
        return false;
    const std::lock_guard lock(m_mutex);
    const auto found = m_channels.find(channelId);
    if (found != m_channels.end())
        found->second.session = {session.session, session.id};
    return found != m_channels.end();
}

int PeerClient::send(const std::string& channelId, std::span<const std::uint8_t> data, Milliseconds timeout) {
    TRBP2P::sessionReference session;
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_channels.find(channelId);
        if (found == m_channels.end())
            return -1;
        session = {found->second.session.session, found->second.session.id};
    }
    // A session released meanwhile makes this fail, not crash: the library checks the reference.
    return TRBP2P::sendSessionData(&m_slot, session, data.data(), data.size(), kEncrypted, int(timeout.count()));
}

void PeerClient::closeChannel(const std::string& channelId) {
    {
        const std::lock_guard lock(m_mutex);
        m_channels.erase(channelId);
    }
    TRBP2P::destroyP2PChannel(&m_slot, channelId);
}

} // namespace TRB
