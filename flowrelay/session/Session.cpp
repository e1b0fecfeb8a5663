#include "Session.h"

#include "base/Json.h"
#include "base/Text.h"
#include "flowrelay/Log.h"
#include "flowrelay/link/RelayLookup.h"

#include <atomic>

#include <json/value.h>

namespace TRB {
namespace {

constexpr std::uint32_t kProtocolVersion = 1;
/// Late speech is worse than lost speech.
constexpr std::size_t kMaxTalkBacklogBytes = 32 << 10;
/// How long a stream waits for a P2P channel before it takes the relay; by default the player's own retry time.
std::atomic<Milliseconds> g_p2pSetupTimeout{Milliseconds(2000)};

relay::Envelope loginMessage(const TsConnectParam& param, int flags) {
    relay::Envelope message;
    relay::Login& login = *message.mutable_login();
    login.set_version(kProtocolVersion);
    login.set_client_id(param.deviceid);
    if (!(flags & kTsWebSocket))
        login.set_camera_id(param.dstdeviceid);
    // A camera on the LAN knows the client by its key, and has no business seeing the account's secrets.
    if (flags & kTsAccessPoint)
        return message;
    login.set_username(param.username);
    login.set_password(param.password);
    login.set_token(param.cloudtoken);
    login.set_share_id(param.shareid);
    login.set_unified_id(param.unifiedid);
    login.set_product_key(param.productkey);
    return message;
}

std::string messageJson(const relay::Relayed& relayed) {
    Json::Value json;
    json["type"] = relayed.type();
    json["deviceid"] = relayed.device_id();
    json["cmdid"] = relayed.command_id();
    json["eventfrom"] = relayed.sender();
    json["relayxmppmsg"] = relayed.text();
    return zr::toCompactJson(json);
}

} // namespace

void Session::setP2PSetupTimeout(Milliseconds timeout) {
    g_p2pSetupTimeout = timeout;
}

bool Session::isComplete(const TsConnectParam& param, int flags) {
    if (param.mode != TsConnectParam::kOwnDevice && param.mode != TsConnectParam::kSharedDevice)
        return false;
    if (param.mode == TsConnectParam::kSharedDevice && !param.shareid.empty())
        return true;
    const bool hasAccount =
        (!param.username.empty() || !param.unifiedid.empty()) && (!param.password.empty() || !param.cloudtoken.empty());
    const bool hasNames = !param.devicename.empty() && !param.deviceid.empty() && !param.streamname.empty();
    const bool hasServer = !param.servername.empty() && param.port > 0;
    return hasAccount && hasNames && hasServer && ((flags & kTsWebSocket) || !param.dstdeviceid.empty());
}

Session::Session(TsConnectParam param, int flags) : m_param(std::move(param)), m_flags(flags) {
    if (PeerClient* client = PeerClient::instance(); client && !isAccessPoint())
        client->addCarrier(*this, m_flags & kTsWebSocket ? std::string() : m_param.dstdeviceid);
    m_loop->post([this] {
        Link::Listener& listener = *this;
        m_link = std::make_unique<TlsLink>(*m_loop, listener, loginMessage(m_param, m_flags), [this] { locate(); });
    });
}

Session::~Session() {
    // Also a barrier: calls that overlapped an earlier close() may have posted tasks that point here.
    close();
}

void Session::close() {
    m_exchange.abort();
    m_talk.detach();
    m_callbacks.close();
    if (PeerClient* client = PeerClient::instance())
        client->removeCarrier(*this);
    m_loop->postAndWait([this] {
        m_peerLink.reset();
        m_link.reset();
    });
}

void Session::log(std::string_view text) const {
    log::write(m_param.dstdeviceid.empty() ? m_param.streamname : m_param.dstdeviceid, text);
}

void Session::withLink(std::function<void(TlsLink&)> task) {
    m_loop->post([this, task = std::move(task)] {
        if (m_link)
            task(*m_link);
    });
}

void Session::locate() {
    if (isAccessPoint())
        return dial(m_lanHost, m_lanPort, KeyedPeer{m_param.keyText});
    m_callbacks.requestLookup(lookupKind(m_param), lookupRequest(m_param),
                              [this] { withLink([](TlsLink& link) { link.failLookup(kLookupAnswerWait); }); });
}

void Session::acceptLookupAnswer(std::string_view answer) {
    LookupResult result = parseLookupAnswer(m_param, answer);
    if (result.relay)
        return dialRelay(*result.relay);
    log(result.error);
    if (result.notice)
        m_callbacks.reportNotice(*result.notice, std::move(result.reply));
    // In turn with the callbacks, so that it follows the grace that the returning lookup callback starts.
    m_callbacks.run([this] { withLink([](TlsLink& link) { link.failLookup({}); }); });
}

void Session::dialRelay(const RelayAddress& relay) {
    if (isAccessPoint())
        return;
    const std::string name(zr::trimmed(relay.domainName.empty() ? relay.host : relay.domainName));
    dial(relay.host, relay.port, CertifiedPeer{name, m_param.certificatepath});
}

void Session::dial(std::string host, int port, PeerProof proof) {
    // The resolver may block, so it runs where the callbacks do.
    m_callbacks.run([this, host = std::string(zr::trimmed(host)), port, proof = std::move(proof)] {
        log("dialling " + host + " port " + std::to_string(port));
        withLink([endpoint = Endpoint{resolve(host, port), proof}](TlsLink& link) { link.dial(endpoint); });
    });
}

void Session::moveLanCamera(const std::string& host, int port) {
    withLink([this, host, port](TlsLink&) {
        if (host == m_lanHost && port == m_lanPort)
            return;
        m_lanHost = host;
        m_lanPort = port;
        // In turn with the callbacks, so that it follows a dial of the old address that is under way.
        m_callbacks.run([this] { withLink(&TlsLink::relocate); });
    });
}

bool Session::mayUseP2P(EuChannelMode mode) const {
    const bool isP2PMode =
        mode == EuChannelMode::P2PDynamic || mode == EuChannelMode::P2P || mode == EuChannelMode::AutoSelect;
    return isP2PMode && (m_flags & kTsP2PBuffer) && !(m_flags & kTsWebSocket) && !isAccessPoint() &&
           PeerClient::instance();
}

bool Session::prepareP2P() {
    if (!PeerClient::instance())
        return false;
    if (mayUseP2P(EuChannelMode::P2P)) {
        withLink([this](TlsLink&) {
            m_wantsP2P = true;
            m_triedP2P = false;
        });
        postPending();
    }
    return true;
}

void Session::startStream(const StreamRequest& request) {
    log(request.isLive() ? "live view starts" : "playback starts at " + std::to_string(request.startTimeMs));
    m_stream.start(request);
    withLink([this, wantsP2P = mayUseP2P(request.mode)](TlsLink&) {
        m_wantsP2P = wantsP2P;
        m_triedP2P = false;
        // The camera ends what it sent over a P2P link when the link goes.
        if (!wantsP2P)
            m_peerLink.reset();
    });
    postPending();
}

void Session::stopStream() {
    m_stream.stop();
    postPending();
}

std::int32_t Session::read(std::span<std::uint8_t> buffer) {
    const auto result = m_stream.read(buffer);
    if (result.hasOrders)
        postPending();
    return result.bytesOrError;
}

bool Session::send(relay::Envelope message, Milliseconds wait) {
    return m_exchange.send(std::move(message), wait);
}

void Session::startTalk(AudioBuffer& buffer) {
    m_talk.attach(buffer, [this](relay::Envelope frame) {
        withLink([frame = std::move(frame)](Link& link) {
            if (link.backlog() < kMaxTalkBacklogBytes)
                link.send(frame);
        });
    });
}

void Session::stopTalk() {
    if (!m_talk.detach())
        return;
    withLink([](Link& link) {
        relay::Envelope end;
        end.mutable_talk_end();
        link.send(end);
    });
}

void Session::postPending() {
    withLink([this](Link&) { sendPending(); });
}

void Session::sendPending() {
    if (Link* path = streamPath()) {
        if (relay::Envelope orders; m_stream.takeOrders(orders))
            path->send(orders);
    }
    if (m_link->isUp())
        m_exchange.sendOver(*m_link);
}

Link* Session::streamPath() {
    if (m_peerLink && m_peerLink->isUp())
        return m_peerLink.get();
    if (!m_link->isUp())
        return nullptr;
    if (m_wantsP2P && !m_triedP2P && !m_peerLink)
        setUpPeerLink();
    return m_peerLink ? nullptr : m_link.get();
}

void Session::setUpPeerLink() {
    m_triedP2P = true;
    if (PeerClient* client = PeerClient::instance()) {
        log("setting up a P2P link");
        Link::Listener& listener = *this;
        m_peerLink = std::make_unique<PeerLink>(*m_loop, listener, *client, m_param.deviceid, m_param.dstdeviceid,
                                                g_p2pSetupTimeout.load());
    }
}

void Session::onPeerLinkUp() {
    log("P2P link up");
    // A stream that the relay carries moves over; it goes on where it was.
    relay::Envelope stop;
    stop.mutable_stop_stream();
    m_link->send(stop);
    m_stream.onLinkDown(kStreamOk);
    sendPending();
}

void Session::onPeerLinkDown() {
    log("no P2P link: the stream takes the relay");
    m_peerLink.reset();
    m_stream.onLinkDown(m_link->isUp() ? kStreamOk : kStreamConnectionLost);
    sendPending();
}

void Session::carrySignal(const relay::P2PSignal& signal) {
    withLink([signal](TlsLink& link) {
        relay::Envelope message;
        *message.mutable_p2p_signal() = signal;
        link.send(message);
    });
}

void Session::onLinkUp(Link& link) {
    if (&link == m_peerLink.get())
        return onPeerLinkUp();
    log("link up");
    // Before anything is sent: a P2P link that the pending orders set up signals over this link at once, from the
    // library's thread, and a signal with no carrier up is lost.
    if (PeerClient* client = PeerClient::instance())
        client->setCarrierUp(*this, true);
    m_stream.onLinkUp();
    sendPending();
    m_callbacks.reportStatus(kStreamOk);
}

void Session::onLinkDown(Link& link, StreamErrorCode reason) {
    if (&link == m_peerLink.get())
        return onPeerLinkDown();
    log("link down: " + std::to_string(reason));
    if (PeerClient* client = PeerClient::instance())
        client->setCarrierUp(*this, false);
    // Its signals went over this link; a new one sets up a new P2P link.
    m_peerLink.reset();
    m_triedP2P = false;
    m_stream.onLinkDown(reason);
    m_exchange.onLinkDown();
    m_callbacks.reportStatus(reason);
}

bool Session::onMessage(Link&, relay::Envelope& message) {
    if (message.has_p2p_signal()) {
        if (PeerClient* client = PeerClient::instance())
            client->input(message.p2p_signal());
        return true;
    }
    if (message.has_media())
        return m_stream.accept(*message.mutable_media());
    if (message.query_id() != 0)
        m_exchange.acceptAnswer(message);
    else if (message.has_camera_offline())
        m_stream.onCameraOffline(message.camera_offline().stream_id());
    else if (message.has_relayed())
        m_callbacks.deliverMessage(message.relayed().type(), messageJson(message.relayed()));
    return true; // Other kinds are a newer peer's.
}

} // namespace TRB
