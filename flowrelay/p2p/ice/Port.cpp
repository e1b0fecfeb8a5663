#include "flowrelay/p2p/ice/Port.h"

#include "flowrelay/p2p/base/Clock.h"
#include "flowrelay/p2p/base/Log.h"
#include "flowrelay/p2p/base/Random.h"
#include "flowrelay/p2p/base/Thread.h"
#include "flowrelay/p2p/ice/Connection.h"

#include <cerrno>
#include <sys/socket.h>

namespace TRBP2P {
namespace {

constexpr std::size_t kCredentialLength = 16;
constexpr std::size_t kMaxDatagram = 65536;
// Datagrams taken per read event, so that one busy socket cannot starve the thread's queue.
constexpr int kReadsPerEvent = 64;

} // namespace

port::port(TRBBase::thread& network, const TRBBase::network& adapter, const TRBBase::IPAddress& ip,
           const std::string& type)
    : m_thread(network), m_adapter(adapter), m_ip(ip), m_type(type), m_username(TRBBase::randomText(kCredentialLength)),
      m_password(TRBBase::randomText(kCredentialLength)) {}

port::~port() {
    while (!m_connections.empty())
        m_connections.begin()->second->destroy();
    signalDestroyed(this);
    disconnectAll();
}

std::string port::toString() const {
    return "Net[" + m_adapter.toString() + ":" + m_type + ":" + std::to_string(m_preference) + "]";
}

void port::addAddress(const TRBBase::socketAddress& address, const std::string& protocol) {
    candidate made;
    made.address = address;
    made.protocol = protocol;
    made.preference = m_preference;
    made.username = m_username;
    made.password = m_password;
    made.type = m_type;
    made.generation = m_generation;
    made.networkName = m_adapter.name;
    m_candidates.push_back(made);
    if (m_candidates.size() == 1)
        signalAddressReady(this);
}

bool port::canReach(const candidate& remote) const {
    return remote.protocol == protoToString(PROTO_UDP) && remote.address.family() == m_ip.family() &&
           !m_candidates.empty();
}

connection* port::createConnection(const candidate& remote, iceRole* role) {
    if (!canReach(remote))
        return nullptr;
    if (connection* existing = getConnection(remote.address))
        return existing;
    auto* made = new connection(*this, remote, role);
    m_connections[remote.address] = made;
    onConnectionAdded(made);
    signalConnectionCreated(this, made);
    return made;
}

connection* port::getConnection(const TRBBase::socketAddress& remote) const {
    const auto found = m_connections.find(remote);
    return found == m_connections.end() ? nullptr : found->second;
}

void port::onConnectionDestroyed(connection* gone) {
    m_connections.erase(gone->remote().address);
}

void port::onReadPacket(const std::uint8_t* data, std::size_t length, const TRBBase::socketAddress& from) {
    if (connection* pair = getConnection(from)) {
        pair->onReadPacket(data, length, TRBBase::timeMs());
        return;
    }
    handleUnknownAddress(data, length, from);
}

// A check from an address that no pair has yet: the peer's reflexive address, or a candidate that has not come in
// through signalling yet. The channel decides whether to make a pair for it.
bool port::handleUnknownAddress(const std::uint8_t* data, std::size_t length, const TRBBase::socketAddress& from) {
    const std::span<const std::uint8_t> bytes(data, length);
    stunMessage request;
    if (!request.read(bytes) || request.type() != STUN_BINDING_REQUEST)
        return false;
    if (request.has(STUN_ATTR_FINGERPRINT) && !stunMessage::validateFingerprint(bytes))
        return false;
    const std::string username = request.text(STUN_ATTR_USERNAME).value_or("");
    const std::size_t colon = username.find(':');
    if (colon == std::string::npos || username.substr(0, colon) != m_username ||
        !stunMessage::validateIntegrity(bytes, m_password)) {
        sendBindingError(request, from, STUN_ERROR_UNAUTHORIZED);
        return true;
    }
    signalUnknownAddress(this, from, request, username.substr(colon + 1));
    if (connection* pair = getConnection(from))
        pair->handleCheck(request, TRBBase::timeMs());
    return true;
}

void port::sendBindingResponse(const stunMessage& request, const TRBBase::socketAddress& from) {
    stunMessage response(STUN_BINDING_RESPONSE);
    response.setTransactionId(request.transactionId());
    response.addAddress(STUN_ATTR_XOR_MAPPED_ADDRESS, from);
    response.setIntegrityKey(m_password);
    response.setFingerprint(true);
    const std::vector<std::uint8_t> bytes = response.write();
    sendTo(bytes.data(), bytes.size(), from, false);
}

void port::sendBindingError(const stunMessage& request, const TRBBase::socketAddress& from, int code) {
    stunMessage response(STUN_BINDING_ERROR_RESPONSE);
    response.setTransactionId(request.transactionId());
    response.addErrorCode(code, errorReason(code));
    response.setFingerprint(true);
    const std::vector<std::uint8_t> bytes = response.write();
    sendTo(bytes.data(), bytes.size(), from, false);
}

void port::onMessage(TRBBase::message&) {}

udpPort::udpPort(TRBBase::thread& network, const TRBBase::network& adapter, const TRBBase::IPAddress& ip,
                 std::uint16_t localPort, const std::string& type)
    : port(network, adapter, ip, type) {
    std::unique_ptr<TRBBase::platformSocket> socket =
        network.socketServer()->createAsyncSocket(SOCK_DGRAM, ip.family());
    if (!socket || socket->bind(TRBBase::socketAddress(ip, localPort)) != 0) {
        setError(socket ? socket->getError() : errno);
        P2P_LOG(TRBBase::logError, "TRBP2P::udpPort::udpPort", "cannot bind %s:%u: %d", ip.toString().c_str(),
                localPort, getError());
        return;
    }
    m_socket = std::move(socket);
    m_socket->signalReadEvent.connect(this, &udpPort::onReadEvent);
}

udpPort::~udpPort() {
    // The connections go first, while the socket can still carry their last words.
    while (!connections().empty())
        connections().begin()->second->destroy();
}

TRBBase::socketAddress udpPort::localAddress() const {
    return m_socket ? m_socket->getLocalAddress() : TRBBase::socketAddress();
}

void udpPort::prepareAddress() {
    if (!m_socket) {
        signalAddressError(this);
        return;
    }
    addAddress(localAddress(), protoToString(PROTO_UDP));
}

int udpPort::sendRaw(const void* data, std::size_t length, const TRBBase::socketAddress& remote) {
    if (!m_socket) {
        setError(ENOTCONN);
        return -1;
    }
    const int sent = m_socket->sendTo(data, length, remote);
    if (sent < 0)
        setError(m_socket->getError());
    return sent;
}

int udpPort::sendTo(const void* data, std::size_t length, const TRBBase::socketAddress& remote, bool) {
    return sendRaw(data, length, remote);
}

int udpPort::setOption(TRBBase::platformSocket::option which, int value) {
    return m_socket ? m_socket->setOption(which, value) : -1;
}

void udpPort::onReadEvent(TRBBase::platformSocket* socket) {
    readDatagrams(*socket, [this](const std::uint8_t* data, std::size_t length, const TRBBase::socketAddress& from) {
        // Ports are deleted by their allocator session through messages, never from inside a read.
        if (!handleServerPacket(data, length, from))
            onReadPacket(data, length, from);
    });
}

void port::readDatagrams(
    TRBBase::platformSocket& socket,
    const std::function<void(const std::uint8_t*, std::size_t, const TRBBase::socketAddress&)>& take) {
    std::vector<std::uint8_t> buffer(kMaxDatagram);
    for (int i = 0; i < kReadsPerEvent; ++i) {
        TRBBase::socketAddress from;
        const int got = socket.recvFrom(buffer.data(), buffer.size(), &from);
        if (got < 0)
            return;
        take(buffer.data(), static_cast<std::size_t>(got), from);
    }
}

stunPort::stunPort(TRBBase::thread& network, const TRBBase::network& adapter, const TRBBase::IPAddress& ip,
                   const TRBBase::socketAddress& server)
    : udpPort(network, adapter, ip, 0, STUN_PORT_TYPE), m_server(server),
      m_requests(network,
                 [this](const std::vector<std::uint8_t>& bytes) { sendRaw(bytes.data(), bytes.size(), m_server); }) {}

void stunPort::prepareAddress() {
    // A server of the other address family could never answer this socket.
    if (!ready() || m_server.isUnresolved() || m_server.family() != ip().family()) {
        P2P_LOG(TRBBase::logWarn, "TRBP2P::stunPort::prepareAddress", "no stun server address(%s)",
                m_server.toString().c_str());
        signalAddressError(this);
        return;
    }
    sendBinding();
}

void stunPort::sendBinding() {
    stunMessage request(STUN_BINDING_REQUEST);
    request.setFingerprint(true);
    m_requests.send(request, [this](const stunMessage* response, const stunMessage&) { onBindingAnswer(response); });
}

void stunPort::onBindingAnswer(const stunMessage* response) {
    std::optional<TRBBase::socketAddress> mapped;
    if (response && response->isSuccessResponse()) {
        mapped = response->address(STUN_ATTR_XOR_MAPPED_ADDRESS);
        if (!mapped)
            mapped = response->address(STUN_ATTR_MAPPED_ADDRESS);
    }
    if (!m_known) {
        if (!mapped) {
            P2P_LOG(TRBBase::logWarn, "TRBP2P::stunPort::onBindingAnswer", "stun binding to %s failed",
                    m_server.toString().c_str());
            signalAddressError(this);
            return;
        }
        m_known = true;
        addAddress(*mapped, protoToString(PROTO_UDP));
    }
    networkThread().postDelayed(kKeepAliveMs, this, MSG_KEEPALIVE);
}

bool stunPort::handleServerPacket(const std::uint8_t* data, std::size_t length, const TRBBase::socketAddress& from) {
    if (from != m_server)
        return false;
    stunMessage response;
    if (!response.read({data, length}) || !m_requests.hasRequest(response.transactionId()))
        return false;
    m_requests.checkResponse(response);
    return true;
}

void stunPort::onMessage(TRBBase::message& msg) {
    if (msg.id == MSG_KEEPALIVE)
        sendBinding();
}

} // namespace TRBP2P
