/*
 * Answers the P2P channels that clients open to cameras and serves each tunnel session in them as
 * a camera session. A client's signal enters through fromClient and goes into the tunnel client,
 * whose own signals leave through toClient over the matching route. The tunnel client reports
 * through static callbacks: an answered channel is filed with its camera, a session opened in it
 * starts a PeerSession, and arriving bytes are appended to that session's input. The session's
 * thread cuts them into messages, lets the camera session act on them, and sends what it queued.
 */
#include "PeerCameras.h"

#include "adapters/host/Keys.h"
#include "base/Json.h"
#include "flowrelay/p2p/base/Log.h"
#include "flowrelay/p2p/tunnel/channel/TunnelChannel.h"
#include "flowrelay/p2p/tunnel/channel/TunnelSession.h"
#include "flowrelay/p2p/tunnel/client/ClientSetUp.h"
#include "flowrelay/proto/RelayMessage.pb.h"
#include "standin/camera/CameraSession.h"

#include <arpa/inet.h>
#include <condition_variable>
#include <cstring>
#include <iostream>
#include <optional>

namespace standin {

namespace {

constexpr std::uint16_t kMaxChannels = 64;
const std::string kServerId = "server";
const char* const kRelayUser = "vantoriLogOn";
constexpr int kIceLifetimeSeconds = 600;
constexpr int kStunType = 1;
constexpr int kTurnType = 2;
constexpr int kUdp = 0;
constexpr size_t kMaxMessageBytes = 4 << 20;
constexpr int kPlain = 0; // the side that answered a session sends plain
constexpr int kSendTimeoutMs = 5000;

using channel = TRBP2P::tunnelChannel;
using session = TRBP2P::tunnelSession;
/// Of a channel status: what happened. The rest tells whether the channel is writable.
constexpr std::uint8_t kStatusKind = 0xF0;

// The library's callbacks are plain functions without a pointer of ours, so they reach the object
// through this one. That allows one PeerCameras at a time; while it is null, the callbacks that
// need it return at once.
std::atomic<PeerCameras*> g_instance{nullptr};

// Puts the length before the message as four bytes in network order, the form that handleMessages
// takes apart: a message of 5 bytes becomes 00 00 00 05 and the 5 bytes.
std::string framed(const relay::Envelope& message) {
    const uint32_t length = htonl(uint32_t(message.ByteSizeLong()));
    std::string frame(reinterpret_cast<const char*>(&length), sizeof length);
    message.AppendToString(&frame);
    return frame;
}

struct HostAndPort {
    std::string host;
    int port = 0;
};

/// "address:port"; nothing for a text without a port.
std::optional<HostAndPort> hostAndPort(const std::string& text) {
    // The last colon counts, so the host may contain colons itself: "a:b:3478" gives host "a:b"
    // and port 3478. A port that does not begin with a number becomes 0.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        return std::nullopt;
    return HostAndPort{text.substr(0, colon), std::atoi(text.c_str() + colon + 1)};
}

/// An ICE server of the answer; null for an empty text.
Json::Value server(const std::string& text, int type) {
    const auto address = hostAndPort(text);
    if (!address)
        return Json::nullValue;
    Json::Value uri;
    uri["address"] = address->host;
    uri["port"] = address->port;
    uri["proto"] = kUdp;
    uri["type"] = type;
    uri["lifetime"] = kIceLifetimeSeconds;
    if (type == kTurnType) {
        uri["username"] = kRelayUser;
        uri["password"] = zr::builtInKey("relayPassword");
    }
    return uri;
}

} // namespace

/// One tunnel session that a client opened, served as a camera session on a thread of its own, because sending may
/// wait for the client's window.
class PeerSession final : public Outlet {
public:
    PeerSession(TRBP2P::tunnelClient** slot, TRBP2P::sessionReference session, std::string channelId, Cameras& cameras,
                const std::string& cameraId)
        : m_slot(slot), m_session(session), m_channelId(std::move(channelId)), m_cameraId(cameraId),
          m_log(cameras.log()), m_camera(cameras, cameraId, *this),
          m_thread([this](std::stop_token stop) { run(stop); }) {}
    // The join happens in m_thread's own destructor, right after this body. It waits for the round
    // under way, including a send that the client's window holds up.
    ~PeerSession() {
        m_thread.request_stop();
        m_wake.notify_all();
    }

    std::uint32_t id() const { return m_session.id; }
    const std::string& channelId() const { return m_channelId; }
    bool hasEnded() const { return m_hasEnded; }

    // Queues the message for the next flush and does not wake the thread. What m_camera sends
    // while it handles or pumps goes out in the same round.
    void send(const relay::Envelope& message) override {
        const std::lock_guard lock(m_mutex);
        m_output += framed(message);
    }
    size_t backlog() const override {
        const std::lock_guard lock(m_mutex);
        return m_output.size();
    }

    void receive(std::string_view data) {
        {
            const std::lock_guard lock(m_mutex);
            m_input.append(data);
        }
        m_wake.notify_one();
    }
    void end() {
        {
            const std::lock_guard lock(m_mutex);
            m_mustEnd = true;
        }
        m_wake.notify_one();
    }

private:
    // Works in rounds: take the input, handle its messages, pump the camera, send the output. The
    // first wait is zero, so the camera is pumped right away; later ones last as long as pump
    // says, unless input arrives sooner.
    void run(std::stop_token stop) {
        Milliseconds wait{0};
        std::unique_lock lock(m_mutex);
        while (!m_mustEnd && !stop.stop_requested()) {
            m_wake.wait_for(lock, stop, wait, [this] { return !m_input.empty() || m_mustEnd; });
            if (m_mustEnd || stop.stop_requested())
                break;
            m_buffer += std::exchange(m_input, {});
            // The camera session has this object as its outlet, and send takes the same
            // non-recursive mutex, so the work must run without it.
            lock.unlock();
            try {
                handleMessages();
                wait = m_camera.pump();
                flush();
            } catch (const std::exception& error) {
                // A malformed message or a lost session ends this session alone; an exception that
                // left the thread would terminate the process.
                std::cerr << "P2P session of " << m_cameraId << " ends: " << error.what() << "\n";
                lock.lock();
                break;
            }
            lock.lock();
        }
        m_hasEnded = true;
    }

    // Consumes the complete messages at the front of the buffer and leaves the rest for a later
    // round. With 10 bytes and a prefix of 5, it handles 9 bytes and keeps 1, too few for another
    // prefix.
    void handleMessages() {
        while (m_buffer.size() >= 4) {
            uint32_t length = 0;
            std::memcpy(&length, m_buffer.data(), sizeof length);
            length = ntohl(length);
            // Checked before the wait for the body, or a wrong prefix would let the buffer grow up
            // to whatever length it names.
            if (length > kMaxMessageBytes)
                throw std::runtime_error("a message too large");
            if (m_buffer.size() < 4 + size_t(length))
                return;
            relay::Envelope message;
            if (!message.ParseFromArray(m_buffer.data() + 4, int(length)))
                throw std::runtime_error("no message");
            m_buffer.erase(0, 4 + size_t(length));
            if (message.has_start_stream()) {
                Json::Value entry;
                entry["id"] = m_cameraId;
                entry["live"] = message.start_stream().start_time() <= 0;
                m_log.add("p2p/stream", entry);
            }
            m_camera.handle(message);
        }
    }

    void flush() {
        std::string output;
        {
            const std::lock_guard lock(m_mutex);
            output.swap(m_output);
        }
        for (size_t sent = 0; sent < output.size();) {
            // The library may take fewer bytes than offered: of 10,000 with 4,000 taken, the next
            // call offers the remaining 6,000. A result of zero or less ends the session, and the
            // unsent rest is dropped.
            const int taken =
                TRBP2P::sendSessionData(m_slot, m_session, reinterpret_cast<const uint8_t*>(output.data() + sent),
                                        output.size() - sent, kPlain, kSendTimeoutMs);
            if (taken <= 0)
                throw std::runtime_error("the session is gone");
            sent += size_t(taken);
        }
    }

    TRBP2P::tunnelClient** const m_slot;
    const TRBP2P::sessionReference m_session;
    const std::string m_channelId;
    const std::string m_cameraId;
    RequestLog& m_log;

    // Guards m_input, m_output and m_mustEnd. Callbacks take it while they hold the lock of
    // PeerCameras, so code under it must not reach for that lock.
    mutable std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::string m_input;
    std::string m_output;
    bool m_mustEnd = false;
    std::atomic<bool> m_hasEnded = false;

    // The thread's own.
    std::string m_buffer;
    CameraSession m_camera;

    // Declared last: it starts when the other members exist and is joined before the first of them
    // is destroyed.
    std::jthread m_thread;
};

struct PeerCameras::LibraryCalls {
    static std::int8_t sendSignal(TRBP2P::tunnelClient** slot, std::uint8_t type, const std::string& source,
                                  const std::string& destination, TRBP2P::signalText text, int) {
        PeerCameras* self = g_instance.load();
        if (!self)
            return 0;
        // The library's question for ICE servers needs no network: the answer is fed straight back
        // as if a server had sent it.
        if (type == TRBP2P::signalServer) {
            const std::string answer = self->iceServers();
            TRBP2P::inputSignalMessage(slot, TRBP2P::signalServer, answer.data(), answer.size());
            return 0;
        }
        relay::P2PSignal signal;
        signal.set_type(type);
        signal.set_source(source);
        signal.set_destination(destination);
        signal.set_text(text.data, text.length);
        self->toClient(signal);
        return 0;
    }

    static void onChannelStatus(TRBP2P::tunnelClient** slot, const std::string& channelId, std::uint8_t status) {
        PeerCameras* self = g_instance.load();
        if (!self)
            return;
        const std::uint8_t kind = status & kStatusKind;
        if (kind == channel::statusConnectedAnswered) {
            std::string transId, localId, peerId;
            TRBP2P::getChannelInfo(slot, channelId, transId, localId, peerId);
            const std::lock_guard lock(self->m_mutex);
            self->m_cameraOfChannel[channelId] = localId;
        } else if (kind == channel::statusFailed || kind == channel::statusLost) {
            {
                const std::lock_guard lock(self->m_mutex);
                self->endChannel(channelId);
            }
            // Outside the lock, since a callback made from within this call would wait for the
            // same mutex forever.
            TRBP2P::destroyP2PChannel(slot, channelId);
        }
    }

    static void onSessionStatus(TRBP2P::tunnelClient** slot, const std::string& channelId,
                                TRBP2P::sessionReference reference, std::uint8_t status) {
        PeerCameras* self = g_instance.load();
        if (!self)
            return;
        const std::lock_guard lock(self->m_mutex);
        // Removing a session joins its thread. Just those whose run is over are removed, so this
        // callback is not held up by a send.
        std::erase_if(self->m_sessions, [](const auto& each) { return each->hasEnded(); });
        if (status == session::statusOpenedByPeer) {
            const auto camera = self->m_cameraOfChannel.find(channelId);
            if (camera == self->m_cameraOfChannel.end())
                return;
            self->m_sessions.push_back(
                std::make_unique<PeerSession>(slot, reference, channelId, self->m_cameras, camera->second));
            Json::Value entry;
            entry["id"] = camera->second;
            self->m_context.log.add("p2p/session", entry);
        } else if (status == session::statusFailed || status == session::statusClosed) {
            for (const auto& each : self->m_sessions)
                if (each->id() == reference.id)
                    each->end();
        }
    }

    static void onSessionData(TRBP2P::tunnelClient**, const std::string&, TRBP2P::sessionReference reference,
                              const std::uint8_t* data, std::size_t length) {
        PeerCameras* self = g_instance.load();
        if (!self)
            return;
        const std::lock_guard lock(self->m_mutex);
        for (const auto& each : self->m_sessions)
            if (each->id() == reference.id)
                each->receive({reinterpret_cast<const char*>(data), length});
    }

    static void onRoundTrip(TRBP2P::tunnelClient**, const std::string&, int) {}

    static void onLog(int level, const char* line, int length) {
        if (level >= TRBBase::logWarn)
            std::cerr.write(line, length);
    }
};

PeerCameras::PeerCameras(Context& context, Cameras& cameras) : m_context(context), m_cameras(cameras) {
    // Without a TURN server in the answer, the client's own servers are used.
    const auto stun = hostAndPort(context.options.stunServer).value_or(HostAndPort{});
    const auto turn = hostAndPort(context.options.turnServer).value_or(HostAndPort{});
    // Set before the client exists, so a callback during the setup finds the object. If the setup
    // fails, it is cleared by hand, because no destructor runs for an object whose constructor
    // throws.
    g_instance = this;
    const TRBP2P::clientCallbacks callbacks{&LibraryCalls::onLog,           &LibraryCalls::sendSignal,
                                            &LibraryCalls::onChannelStatus, &LibraryCalls::onSessionStatus,
                                            &LibraryCalls::onSessionData,   &LibraryCalls::onRoundTrip};
    if (!TRBP2P::setUpP2PClient(&m_slot, kMaxChannels, stun.host, stun.port, turn.host, turn.port, callbacks)) {
        g_instance = nullptr;
        throw std::runtime_error("cannot make the cameras' P2P client");
    }
}

PeerCameras::~PeerCameras() {
    // Releasing the channels ends the sends under way, so the sessions' threads can be joined.
    TRBP2P::stopP2PClient(&m_slot, 1);
    // Joined outside the lock, so that callbacks which need it are not held up by the joins. All
    // are asked to end first and wind down side by side. The client is destroyed afterwards, since
    // the threads send through it.
    std::list<std::unique_ptr<PeerSession>> sessions;
    {
        const std::lock_guard lock(m_mutex);
        sessions.swap(m_sessions);
        for (const auto& each : sessions)
            each->end();
    }
    sessions.clear();
    TRBP2P::destroyP2PClient(&m_slot);
    g_instance = nullptr;
}

std::string PeerCameras::iceServers() const {
    Json::Value answer;
    answer["failflag"] = "0";
    answer["uris"] = Json::arrayValue;
    for (const Json::Value& uri :
         {server(m_context.options.stunServer, kStunType), server(m_context.options.turnServer, kTurnType)})
        if (!uri.isNull())
            answer["uris"].append(uri);
    return zr::toCompactJson(answer);
}

void PeerCameras::addRoute(const std::string& clientId, const std::string& cameraId, Outlet& outlet) {
    const std::lock_guard lock(m_mutex);
    m_routes[{clientId, cameraId}] = &outlet;
}

// The outlet is not owned, so its route must be removed before it goes. toClient sends under this
// lock: once this returns, no signal is on its way through the removed route.
void PeerCameras::removeRoute(const std::string& clientId, const std::string& cameraId) {
    const std::lock_guard lock(m_mutex);
    m_routes.erase({clientId, cameraId});
}

// Turns the signal's direction into a route: one from camera C to client A looks for the key {A,
// C}.
void PeerCameras::toClient(const relay::P2PSignal& signal) {
    relay::Envelope message;
    *message.mutable_p2p_signal() = signal;
    const std::lock_guard lock(m_mutex);
    // A client that has gone loses its signals, as over a real relay.
    if (const auto route = m_routes.find({signal.destination(), signal.source()}); route != m_routes.end())
        route->second->send(message);
}

void PeerCameras::fromClient(const std::string& clientId, const std::string& cameraId, const relay::P2PSignal& signal,
                             Outlet& outlet) {
    Json::Value entry;
    entry["id"] = cameraId;
    entry["type"] = signal.type();
    m_context.log.add("p2p/signal", entry);
    if (signal.destination() == kServerId) {
        relay::Envelope answer;
        relay::P2PSignal& reply = *answer.mutable_p2p_signal();
        reply.set_type(TRBP2P::signalServer);
        reply.set_source(kServerId);
        reply.set_destination(clientId);
        reply.set_text(iceServers());
        return outlet.send(answer);
    }
    // The ids in the signal must match those of the connection it came over, since the tunnel
    // client is given just the text.
    if (cameraId.empty() || signal.destination() != cameraId || signal.source() != clientId)
        throw std::runtime_error("a signal for another camera or from another client");
    TRBP2P::inputSignalMessage(&m_slot, TRBP2P::signalSession, signal.text().data(), signal.text().size());
}

// Forgetting the camera makes onSessionStatus turn away further sessions of this channel. The
// present ones are asked to end and stay listed until their threads are done.
void PeerCameras::endChannel(const std::string& channelId) {
    m_cameraOfChannel.erase(channelId);
    for (const auto& each : m_sessions)
        if (each->channelId() == channelId)
            each->end();
}

} // namespace standin
