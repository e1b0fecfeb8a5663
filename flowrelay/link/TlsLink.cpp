#include "TlsLink.h"

#include "flowrelay/proto/RelayMessage.pb.h"

#include <algorithm>
#include <random>

namespace TRB {
namespace {

using namespace std::chrono_literals;

constexpr Milliseconds kLoginTimeout = 15s;
constexpr Milliseconds kFirstBackOff = 200ms;
constexpr Milliseconds kLongestBackOff = 6s;
constexpr Milliseconds kShortestPingInterval = 50ms;
constexpr Milliseconds kLongestPingInterval = 60s;
constexpr int kMaxSilentIntervals = 3;
/// A peer that lets this much pile up has stopped reading.
constexpr std::size_t kMaxBacklogBytes = 2 * kMaxMessageBytes;

} // namespace

TlsLink::TlsLink(EventLoop& loop, Listener& listener, const relay::Envelope& login, std::function<void()> locate)
    : m_loop(loop), m_listener(listener), m_login(login), m_locate(std::move(locate)), m_timer(loop) {
    m_timer.start(0ms, [this] { this->locate(); });
}

void TlsLink::locate() {
    m_state = State::Locating;
    m_timer.cancel();
    m_locate();
}

void TlsLink::dial(Endpoint endpoint) {
    if (m_connection)
        return;
    m_endpoint = std::move(endpoint);
    dialNextAddress();
}

void TlsLink::failLookup(Milliseconds grace) {
    if (m_state == State::Locating)
        m_timer.start(grace, [this] { fail(kStreamLookupFailed); });
}

void TlsLink::relocate() {
    const bool wasUp = isUp();
    disconnect();
    m_backOff = {};
    locate();
    if (wasUp)
        m_listener.onLinkDown(*this, kStreamConnectionLost);
}

void TlsLink::dialNextAddress() {
    disconnect();
    auto& addresses = m_endpoint.addresses;
    while (!m_connection && !addresses.empty()) {
        m_connection = TlsConnection::open(addresses.front(), m_endpoint.proof);
        addresses.erase(addresses.begin());
    }
    if (!m_connection)
        return fail(kStreamConnectFailed);

    m_state = State::LoggingIn;
    m_connection->send(frameMessage(m_login));
    m_watch.emplace(m_loop, m_connection->fd(), [this] { onSocketReady(); });
    m_watch->setWantsWrite(true);
    m_timer.start(kLoginTimeout, [this] { dialNextAddress(); });
}

void TlsLink::send(const relay::Envelope& message) {
    if (!isUp())
        return;
    m_connection->send(frameMessage(message));
    m_watch->setWantsWrite(m_connection->wantsWrite());
}

void TlsLink::onSocketReady() {
    const StreamErrorCode connection = m_connection->advance(m_reader);
    if (connection == kStreamConnectFailed)
        return dialNextAddress();
    m_silentIntervals = 0;

    // What arrived before the connection broke still counts: a refusal is followed by a close.
    if (const StreamErrorCode delivery = deliverMessages(); delivery != kStreamOk)
        return fail(delivery);
    if (connection != kStreamOk)
        return fail(connection);
    if (backlog() > kMaxBacklogBytes)
        return fail(kStreamConnectionLost);
    m_watch->setWantsWrite(m_connection->wantsWrite());
}

StreamErrorCode TlsLink::deliverMessages() {
    relay::Envelope message;
    for (;;) {
        const auto result = m_reader.next(message);
        if (result != MessageReader::Result::Message)
            return result == MessageReader::Result::NeedMore ? kStreamOk : kStreamProtocolError;
        if (const StreamErrorCode error = handle(message); error != kStreamOk)
            return error;
    }
}

StreamErrorCode TlsLink::handle(relay::Envelope& message) {
    if (isUp())
        return message.has_pong() || m_listener.onMessage(*this, message) ? kStreamOk : kStreamProtocolError;
    if (!message.has_login_result())
        return kStreamProtocolError;
    if (!message.login_result().accepted())
        return kStreamLoginRefused;

    m_state = State::Up;
    // The server then tells again what the client may have missed while it was away.
    m_login.mutable_login()->set_rejoins(true);
    m_pingInterval = std::clamp(Milliseconds(message.login_result().ping_interval_ms()), kShortestPingInterval,
                                kLongestPingInterval);
    m_timer.start(m_pingInterval, [this] { keepAlive(); });
    m_listener.onLinkUp(*this);
    return kStreamOk;
}

void TlsLink::keepAlive() {
    // Counting intervals instead of reading the clock keeps a suspended machine from blaming the peer.
    if (++m_silentIntervals > kMaxSilentIntervals)
        return fail(kStreamConnectionLost);
    // Only a link that lasts earns a quick retry: a peer that accepts and drops at once is not hammered.
    m_backOff = {};
    relay::Envelope ping;
    ping.mutable_ping();
    send(ping);
    m_timer.start(m_pingInterval, [this] { keepAlive(); });
}

void TlsLink::disconnect() {
    m_watch.reset();
    m_connection.reset();
    m_reader = {};
}

void TlsLink::fail(StreamErrorCode reason) {
    disconnect();
    m_state = State::BackingOff;
    m_timer.start(nextDelay(), [this] { locate(); });
    m_listener.onLinkDown(*this, reason);
}

Milliseconds TlsLink::nextDelay() {
    m_backOff = std::clamp(2 * m_backOff, kFirstBackOff, kLongestBackOff);
    // The jitter spreads the lookups of all the tiles that lost the same relay.
    thread_local std::minstd_rand random(std::random_device{}());
    return Milliseconds(std::uniform_int_distribution(m_backOff.count() / 2, m_backOff.count())(random));
}

} // namespace TRB
