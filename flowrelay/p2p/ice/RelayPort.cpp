#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "flowrelay/p2p/base/Clock.h"
#include "flowrelay/p2p/base/Log.h"
#include "flowrelay/p2p/base/Thread.h"
#include "flowrelay/p2p/ice/Connection.h"
#include "flowrelay/p2p/ice/Port.h"
#include "flowrelay/p2p/ice/PortAllocator.h"

#include <cerrno>
#include <sys/socket.h>

namespace TRBP2P {
namespace {

constexpr std::uint32_t kTransportUdp = 17u << 24; // REQUESTED-TRANSPORT (RFC 5766, 14.7)
constexpr std::uint32_t kDefaultLifetimeSeconds = 600;
// Refresh this long before the server would let the allocation go.
constexpr std::uint32_t kRefreshMarginSeconds = 60;
constexpr std::uint32_t kMinimumRefreshSeconds = 30;
// Permissions last 300 s and channel bindings 600 s (RFC 5766, 8 and 11).
constexpr int kPermissionRefreshMs = 240000;
constexpr int kChannelRefreshMs = 540000;
constexpr std::uint16_t kLastChannel = 0x7FFE;
constexpr std::size_t kChannelHeaderSize = 4;

bool isChannelData(const std::uint8_t* data, std::size_t length) {
    return length >= kChannelHeaderSize && (data[0] & 0xC0) == 0x40;
}

// The request as it was before sendRequest added credentials and SOFTWARE, under a new transaction id.
stunMessage withoutCredentials(const stunMessage& sent) {
    stunMessage again(sent.type());
    for (const stunMessage::attribute& each : sent.attributes())
        if (each.type != STUN_ATTR_USERNAME && each.type != STUN_ATTR_REALM && each.type != STUN_ATTR_NONCE &&
            each.type != STUN_ATTR_SOFTWARE)
            again.addBytes(each.type, each.value);
    return again;
}

// Whether the port can use this server: over UDP, with an address of the port's family.
bool usable(const protocolAddress& server, int family) {
    return server.proto == PROTO_UDP && !server.address.isUnresolved() && server.address.family() == family;
}

} // namespace

relayPort::relayPort(TRBBase::thread& network, const TRBBase::network& adapter, const TRBBase::IPAddress& ip,
                     const std::string& username, const std::string& password, const std::string&, const std::string&,
                     const std::string& software, int)
    : port(network, adapter, ip, RELAY_PORT_TYPE), m_username(username), m_password(password), m_software(software),
      m_requests(network, [this](const std::vector<std::uint8_t>& bytes) {
          std::lock_guard lock(m_mutex);
          m_socket->sendTo(bytes.data(), bytes.size(), m_server);
      }) {
    std::unique_ptr<TRBBase::platformSocket> socket =
        network.socketServer()->createAsyncSocket(SOCK_DGRAM, ip.family());
    if (!socket || socket->bind(TRBBase::socketAddress(ip, 0)) != 0) {
        setError(socket ? socket->getError() : errno);
        return;
    }
    m_socket = std::move(socket);
    m_socket->signalReadEvent.connect(this, &relayPort::onReadEvent);
}

relayPort::~relayPort() {
    while (!connections().empty())
        connections().begin()->second->destroy();
    if (m_allocated) {
        // Let the server free the allocation now rather than at the end of its lifetime; nobody waits for the answer.
        stunMessage release(TURN_REFRESH_REQUEST);
        release.addUInt32(STUN_ATTR_LIFETIME, 0);
        release.addText(STUN_ATTR_USERNAME, m_username);
        release.addText(STUN_ATTR_REALM, m_realm);
        release.addText(STUN_ATTR_NONCE, m_nonce);
        release.setIntegrityKey(m_key);
        release.setFingerprint(true);
        const std::vector<std::uint8_t> bytes = release.write();
        std::lock_guard lock(m_mutex);
        m_socket->sendTo(bytes.data(), bytes.size(), m_server);
    }
    m_requests.clear();
}

void relayPort::addServerAddress(const protocolAddress& server) {
    m_servers.push_back(server);
}

TRBBase::socketAddress relayPort::serverAddress() const {
    std::lock_guard lock(m_mutex);
    return m_server;
}

void relayPort::prepareAddress() {
    m_serverIndex = 0;
    while (m_serverIndex < m_servers.size() && !usable(m_servers[m_serverIndex], ip().family()))
        ++m_serverIndex;
    if (!m_socket || m_serverIndex >= m_servers.size()) {
        P2P_LOG(TRBBase::logWarn, "TRBP2P::relayPort::prepareAddress", "no usable relay server for %s",
                toString().c_str());
        signalAddressError(this);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_server = m_servers[m_serverIndex].address;
    }
    P2P_LOG(TRBBase::logInfo, "TRBP2P::relayPort::prepareAddress", "%s allocates on %s", toString().c_str(),
            m_servers[m_serverIndex].address.toString().c_str());
    allocate();
}

void relayPort::nextServer() {
    while (++m_serverIndex < m_servers.size())
        if (usable(m_servers[m_serverIndex], ip().family())) {
            {
                std::lock_guard lock(m_mutex);
                m_server = m_servers[m_serverIndex].address;
            }
            m_realm.clear();
            m_nonce.clear();
            allocate();
            return;
        }
    failAllocation();
}

void relayPort::failAllocation() {
    P2P_LOG(TRBBase::logWarn, "TRBP2P::relayPort::failAllocation", "relay allocation failed on %s", toString().c_str());
    signalAddressError(this);
}

void relayPort::sendRequest(stunMessage request, stunRequestManager::answer onAnswer) {
    if (!m_nonce.empty()) {
        request.addText(STUN_ATTR_USERNAME, m_username);
        request.addText(STUN_ATTR_REALM, m_realm);
        request.addText(STUN_ATTR_NONCE, m_nonce);
        request.setIntegrityKey(m_key);
    }
    if (!m_software.empty())
        request.addText(STUN_ATTR_SOFTWARE, m_software);
    request.setFingerprint(true);
    m_requests.send(request, std::move(onAnswer));
}

// A 401 or 438 that brings a realm and nonce is the server asking for (fresh) credentials (RFC 5389, 10.2).
bool relayPort::retryWithCredentials(const stunMessage& response, const stunMessage& request,
                                     const stunRequestManager::answer& onAnswer) {
    const auto error = response.errorCode();
    const auto nonce = response.text(STUN_ATTR_NONCE);
    if (!error || !nonce)
        return false;
    const std::string sentNonce = request.text(STUN_ATTR_NONCE).value_or("");
    const bool unauthorized = error->first == STUN_ERROR_UNAUTHORIZED && !request.has(STUN_ATTR_USERNAME);
    const bool stale = error->first == STUN_ERROR_STALE_NONCE && *nonce != sentNonce;
    if (!unauthorized && !stale)
        return false;
    if (const auto realm = response.text(STUN_ATTR_REALM))
        m_realm = *realm;
    m_nonce = *nonce;
    m_key = stunMessage::longTermKey(m_username, m_realm, m_password);
    sendRequest(withoutCredentials(request), onAnswer);
    return true;
}

void relayPort::allocate() {
    stunMessage request(TURN_ALLOCATE_REQUEST);
    request.addUInt32(STUN_ATTR_REQUESTED_TRANSPORT, kTransportUdp);
    sendRequest(request,
                [this](const stunMessage* response, const stunMessage& sent) { onAllocateAnswer(response, sent); });
}

void relayPort::onAllocateAnswer(const stunMessage* response, const stunMessage& request) {
    if (!response) {
        nextServer();
        return;
    }
    if (response->isErrorResponse()) {
        if (retryWithCredentials(*response, request, [this](const stunMessage* again, const stunMessage& sent) {
                onAllocateAnswer(again, sent);
            }))
            return;
        const auto error = response->errorCode();
        P2P_LOG(TRBBase::logWarn, "TRBP2P::relayPort::onAllocateAnswer", "allocate refused: %d %s",
                error ? error->first : 0, error ? error->second.c_str() : "");
        nextServer();
        return;
    }
    const auto relayed = response->address(STUN_ATTR_XOR_RELAYED_ADDRESS);
    if (!relayed) {
        nextServer();
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_allocated = true;
        m_relayed = *relayed;
    }
    refresh(response->uint32(STUN_ATTR_LIFETIME).value_or(kDefaultLifetimeSeconds));
    P2P_LOG(TRBBase::logInfo, "TRBP2P::relayPort::onAllocateAnswer", "allocated %s on %s", relayed->toString().c_str(),
            serverAddress().toString().c_str());
    addAddress(*relayed, protoToString(PROTO_UDP));
}

// Schedules the next refresh of an allocation that lasts `lifetime` seconds.
void relayPort::refresh(std::uint32_t lifetime) {
    const std::uint32_t wait =
        std::max(lifetime > kRefreshMarginSeconds ? lifetime - kRefreshMarginSeconds : 0, kMinimumRefreshSeconds);
    networkThread().clear(this, MSG_REFRESH);
    networkThread().postDelayed(static_cast<int>(wait * 1000), this, MSG_REFRESH);
}

void relayPort::onRefreshAnswer(const stunMessage* response, const stunMessage& sent) {
    if (response && response->isErrorResponse() &&
        retryWithCredentials(*response, sent, [this](const stunMessage* again, const stunMessage& resent) {
            onRefreshAnswer(again, resent);
        }))
        return;
    refresh(response && response->isSuccessResponse()
                ? response->uint32(STUN_ATTR_LIFETIME).value_or(kDefaultLifetimeSeconds)
                : kMinimumRefreshSeconds);
}

void relayPort::createPermission(const TRBBase::socketAddress& remote) {
    {
        std::lock_guard lock(m_mutex);
        peer& entry = m_peers[remote];
        if (entry.permissionPending)
            return;
        entry.permissionPending = true;
    }
    stunMessage request(TURN_CREATE_PERMISSION_REQUEST);
    request.addAddress(STUN_ATTR_XOR_PEER_ADDRESS, remote);
    sendRequest(request, [this, remote](const stunMessage* response, const stunMessage& sent) {
        onPermissionAnswer(remote, response, sent);
    });
}

void relayPort::onPermissionAnswer(const TRBBase::socketAddress& remote, const stunMessage* response,
                                   const stunMessage& sent) {
    if (response && response->isErrorResponse() &&
        retryWithCredentials(*response, sent, [this, remote](const stunMessage* again, const stunMessage& resent) {
            onPermissionAnswer(remote, again, resent);
        }))
        return;
    bool bind = false;
    bool permitted = false;
    {
        std::lock_guard lock(m_mutex);
        peer& entry = m_peers[remote];
        entry.permissionPending = false;
        permitted = entry.permitted = response && response->isSuccessResponse();
        bind = entry.permitted && entry.channel == 0 && !entry.bindPending;
    }
    const auto error = response ? response->errorCode() : std::nullopt;
    P2P_LOG(TRBBase::logInfo, "TRBP2P::relayPort::onPermissionAnswer", "permission for %s: %s %d",
            remote.ip().toString().c_str(), permitted ? "granted" : "refused", error ? error->first : 0);
    if (bind)
        bindChannel(remote);
}

void relayPort::bindChannel(const TRBBase::socketAddress& remote) {
    std::uint16_t number = 0;
    {
        std::lock_guard lock(m_mutex);
        peer& entry = m_peers[remote];
        if (entry.bindPending)
            return;
        if (entry.wantedChannel == 0) {
            if (m_nextChannel > kLastChannel)
                return; // out of channels: this peer keeps using send indications
            entry.wantedChannel = m_nextChannel++;
        }
        entry.bindPending = true;
        number = entry.wantedChannel;
    }
    stunMessage request(TURN_CHANNEL_BIND_REQUEST);
    request.addUInt32(STUN_ATTR_CHANNEL_NUMBER, std::uint32_t{number} << 16);
    request.addAddress(STUN_ATTR_XOR_PEER_ADDRESS, remote);
    sendRequest(request, [this, remote, number](const stunMessage* response, const stunMessage& sent) {
        onChannelBindAnswer(remote, number, response, sent);
    });
}

void relayPort::onChannelBindAnswer(const TRBBase::socketAddress& remote, std::uint16_t number,
                                    const stunMessage* response, const stunMessage& sent) {
    if (response && response->isErrorResponse() &&
        retryWithCredentials(*response, sent,
                             [this, remote, number](const stunMessage* again, const stunMessage& resent) {
                                 onChannelBindAnswer(remote, number, again, resent);
                             }))
        return;
    std::lock_guard lock(m_mutex);
    peer& entry = m_peers[remote];
    entry.bindPending = false;
    if (response && response->isSuccessResponse()) {
        entry.channel = number;
        m_channels[number] = remote;
    }
}

void relayPort::onConnectionAdded(connection* made) {
    createPermission(made->remote().address);
    if (!networkThread().isStopping()) {
        networkThread().clear(this, MSG_PERMISSIONS);
        networkThread().postDelayed(kPermissionRefreshMs, this, MSG_PERMISSIONS);
        networkThread().clear(this, MSG_CHANNELS);
        networkThread().postDelayed(kChannelRefreshMs, this, MSG_CHANNELS);
    }
}

bool relayPort::canReach(const candidate& remote) const {
    std::lock_guard lock(m_mutex);
    return m_allocated && remote.protocol == protoToString(PROTO_UDP) && remote.address.family() == m_relayed.family();
}

int relayPort::sendTo(const void* data, std::size_t length, const TRBBase::socketAddress& remote, bool) {
    std::lock_guard lock(m_mutex);
    if (!m_allocated || !m_socket) {
        setError(ENOTCONN);
        return -1;
    }
    const auto found = m_peers.find(remote);
    zr::Bytes framed;
    if (found != m_peers.end() && found->second.channel != 0) {
        zr::ByteWriter writer(framed);
        writer.u16be(found->second.channel).u16be(static_cast<std::uint16_t>(length));
        writer.bytes({static_cast<const std::uint8_t*>(data), length});
        // Over UDP the padding may be left out (RFC 5766, 11.5), but servers take it either way.
        writer.zeros((4 - length % 4) % 4);
    } else {
        stunMessage indication(TURN_SEND_INDICATION);
        indication.addAddress(STUN_ATTR_XOR_PEER_ADDRESS, remote);
        indication.addBytes(STUN_ATTR_DATA, {static_cast<const std::uint8_t*>(data), length});
        framed = indication.write();
    }
    const int sent = m_socket->sendTo(framed.data(), framed.size(), m_server);
    if (sent < 0) {
        setError(m_socket->getError());
        return -1;
    }
    return static_cast<int>(length);
}

int relayPort::setOption(TRBBase::platformSocket::option which, int value) {
    return m_socket ? m_socket->setOption(which, value) : -1;
}

void relayPort::onReadEvent(TRBBase::platformSocket* socket) {
    readDatagrams(*socket, [this](const std::uint8_t* data, std::size_t length, const TRBBase::socketAddress& from) {
        if (from == serverAddress())
            onServerPacket(data, length);
    });
}

void relayPort::onServerPacket(const std::uint8_t* data, std::size_t length) {
    if (isChannelData(data, length)) {
        zr::ByteReader reader({data, length});
        const std::uint16_t number = reader.u16be();
        const std::uint16_t size = reader.u16be();
        const zr::ByteView payload = reader.bytes(size);
        TRBBase::socketAddress peerAddress;
        {
            std::lock_guard lock(m_mutex);
            const auto found = m_channels.find(number);
            if (!reader.ok() || found == m_channels.end())
                return;
            peerAddress = found->second;
        }
        onReadPacket(payload.data(), payload.size(), peerAddress);
        return;
    }
    stunMessage message;
    if (!message.read({data, length}))
        return;
    if (message.type() == TURN_DATA_INDICATION) {
        const auto from = message.address(STUN_ATTR_XOR_PEER_ADDRESS);
        const stunMessage::attribute* payload = message.find(STUN_ATTR_DATA);
        if (from && payload)
            onReadPacket(payload->value.data(), payload->value.size(), *from);
        return;
    }
    m_requests.checkResponse(message);
}

void relayPort::onMessage(TRBBase::message& msg) {
    switch (msg.id) {
    case MSG_REFRESH: {
        stunMessage request(TURN_REFRESH_REQUEST);
        request.addUInt32(STUN_ATTR_LIFETIME, kDefaultLifetimeSeconds);
        sendRequest(request,
                    [this](const stunMessage* response, const stunMessage& sent) { onRefreshAnswer(response, sent); });
        break;
    }
    case MSG_PERMISSIONS: {
        std::vector<TRBBase::socketAddress> peers;
        {
            std::lock_guard lock(m_mutex);
            for (auto& [address, entry] : m_peers)
                peers.push_back(address);
        }
        for (const auto& address : peers)
            createPermission(address);
        networkThread().postDelayed(kPermissionRefreshMs, this, MSG_PERMISSIONS);
        break;
    }
    case MSG_CHANNELS: {
        std::vector<TRBBase::socketAddress> bound;
        {
            std::lock_guard lock(m_mutex);
            for (auto& [address, entry] : m_peers)
                if (entry.channel != 0)
                    bound.push_back(address);
        }
        for (const auto& address : bound)
            bindChannel(address);
        networkThread().postDelayed(kChannelRefreshMs, this, MSG_CHANNELS);
        break;
    }
    }
}

} // namespace TRBP2P
