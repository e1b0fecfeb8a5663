#include "Relay.h"

#include "base/Crypto.h"
#include "base/Json.h"
#include "flowrelay/proto/RelayMessage.pb.h"
#include "standin/camera/AppMessages.h"
#include "standin/camera/CameraSession.h"

namespace standin {

namespace {

/// A client's connection to the service itself: pushes go down, commands and messages for cameras come up.
class ServiceSession final : public Peer {
public:
    ServiceSession(Cameras& cameras, Pushes& pushes, Outlet& outlet, bool rejoins)
        : m_cameras(cameras), m_pushes(pushes), m_outlet(outlet) {
        m_pushes.addListener(m_outlet);
        // A client that comes back has missed the pushes of its absence: cameras may have come and gone.
        if (rejoins)
            m_pushes.tellStatus(m_outlet);
    }
    ~ServiceSession() override { m_pushes.removeListener(m_outlet); }

    void handle(const relay::Envelope& message) override {
        if (message.has_relayed())
            return serveAppMessage(m_cameras, message.relayed(), m_outlet);
        if (!message.has_app_message())
            throw std::runtime_error("a message that the service does not take");
        Json::Value entry;
        entry["text"] = message.app_message().text();
        entry["json"] = zr::parseJson(message.app_message().text());
        m_cameras.log().add("relay/app-message", entry);
    }

private:
    Cameras& m_cameras;
    Pushes& m_pushes;
    Outlet& m_outlet;
};

/// Takes the P2P signals of a connection, and hands everything else to the peer that serves it.
class SignallingPeer final : public Peer {
public:
    SignallingPeer(std::unique_ptr<Peer> inner, PeerCameras& peerCameras, const relay::Login& login, Outlet& outlet)
        : m_inner(std::move(inner)), m_peerCameras(peerCameras), m_clientId(login.client_id()),
          m_cameraId(login.camera_id()), m_outlet(outlet) {
        m_peerCameras.addRoute(m_clientId, m_cameraId, m_outlet);
    }
    ~SignallingPeer() override { m_peerCameras.removeRoute(m_clientId, m_cameraId); }

    void handle(const relay::Envelope& message) override {
        if (message.has_p2p_signal())
            return m_peerCameras.fromClient(m_clientId, m_cameraId, message.p2p_signal(), m_outlet);
        m_inner->handle(message);
    }
    Milliseconds pump() override { return m_inner->pump(); }

private:
    const std::unique_ptr<Peer> m_inner;
    PeerCameras& m_peerCameras;
    const std::string m_clientId;
    const std::string m_cameraId;
    Outlet& m_outlet;
};

} // namespace

Relay::Relay(Context& context, Cameras& cameras, PeerCameras& peerCameras)
    : m_context(context), m_cameras(cameras), m_peerCameras(peerCameras), m_pushes(context),
      m_server(context.options.address, 0, certifiedTls(context.certificates), std::bind_front(&Relay::admit, this)) {
    context.endpoints.relayPort = m_server.port();
    context.control.add("relay",
                        "{restart, down, pingIntervalMs, lastHex, close} restarts the relay, keeps it down, or has "
                        "its connections send these bytes and fall silent or close; answers its {port, listeners}",
                        std::bind_front(&Relay::command, this));
}

bool Relay::isAuthorized(const relay::Login& login) {
    if (login.camera_id().empty()) {
        const auto store = m_context.business.storeOfToken(login.token());
        return store && store->user.password == login.password();
    }
    const auto device = m_context.business.device(login.camera_id());
    return device && (login.share_id().empty() ? device->accepts(login.token()) : device->shareId == login.share_id());
}

std::unique_ptr<Peer> Relay::admit(const relay::Login& login, Outlet& outlet) {
    std::unique_ptr<Peer> peer;
    if (const bool isAdmitted = isAuthorized(login); isAdmitted && login.camera_id().empty())
        peer = std::make_unique<ServiceSession>(m_cameras, m_pushes, outlet, login.rejoins());
    else if (isAdmitted)
        peer = std::make_unique<CameraSession>(m_cameras, login.camera_id(), outlet);

    Json::Value entry;
    entry["id"] = login.camera_id();
    entry["client"] = login.client_id();
    entry["accepted"] = peer != nullptr;
    entry["rejoins"] = login.rejoins();
    m_context.log.add("relay/login", entry);
    if (!peer)
        return peer;
    return std::make_unique<SignallingPeer>(std::move(peer), m_peerCameras, login, outlet);
}

Json::Value Relay::command(const Json::Value& arguments) {
    if (arguments.isMember("pingIntervalMs"))
        m_server.setPingInterval(Milliseconds(arguments["pingIntervalMs"].asInt()));
    if (arguments["restart"].asBool()) {
        m_server.setDown(true);
        m_server.setDown(false);
    }
    if (arguments.isMember("down"))
        m_server.setDown(arguments["down"].asBool());
    if (arguments.isMember("lastHex")) {
        const std::string bytes = zr::crypto::fromHex(arguments["lastHex"].asString()).value();
        m_server.forEachConnection([&](Connection& link) { link.sendLastBytes(bytes, arguments["close"].asBool()); });
    }
    Json::Value answer;
    answer["port"] = m_server.port();
    answer["listeners"] = int(m_pushes.listenerCount());
    return answer;
}

} // namespace standin
