#include "Connection.h"

#include "base/ByteReader.h"
#include "flowrelay/proto/RelayMessage.pb.h"

#include <array>
#include <iostream>

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/eventfd.h>

namespace standin {

namespace {

constexpr uint32_t kProtocolVersion = 1;
constexpr size_t kMaxMessageBytes = 4 << 20;

bool mustWait(SSL* ssl, int result) {
    const int error = SSL_get_error(ssl, result);
    ERR_clear_error();
    return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE;
}

} // namespace

Connection::Connection(zr::UniqueFd socket, ssl_ctx_st* tls, Gate gate, Milliseconds pingInterval)
    : m_socket(std::move(socket)), m_wakeUp(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), m_gate(std::move(gate)),
      m_pingInterval(pingInterval), m_ssl(SSL_new(tls), SSL_free), m_thread(&Connection::run, this) {}

Connection::~Connection() {
    m_mustStop = true;
    wake();
    m_thread.join();
}

void Connection::send(const relay::Envelope& message) {
    const uint32_t length = htonl(uint32_t(message.ByteSizeLong()));
    const std::lock_guard lock(m_mutex);
    if (m_isMute)
        return;
    if (m_output.empty())
        wake();
    m_output.append(reinterpret_cast<const char*>(&length), sizeof length);
    message.AppendToString(&m_output);
}

size_t Connection::backlog() const {
    const std::lock_guard lock(m_mutex);
    return m_output.size();
}

void Connection::sendLastBytes(const std::string& bytes, bool thenClose) {
    const std::lock_guard lock(m_mutex);
    m_output += bytes;
    m_isMute = true;
    m_closesWhenFlushed = thenClose;
    wake();
}

void Connection::run() {
    try {
        if (shakeHands())
            serve();
    } catch (const std::exception& error) {
        std::cerr << "ZrStandIn: a link ends: " + std::string(error.what()) + "\n";
    }
    m_peer.reset();
    shutdown(m_socket.get(), SHUT_RDWR);
    m_hasEnded = true;
}

bool Connection::shakeHands() {
    SSL* ssl = m_ssl.get();
    SSL_set_fd(ssl, m_socket.get());
    SSL_set_mode(ssl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    for (int result = 0; (result = SSL_accept(ssl)) != 1; wait(kIdle, SSL_want_write(ssl))) {
        if (m_mustStop || !mustWait(ssl, result))
            return false;
    }
    return true;
}

void Connection::serve() {
    while (!m_mustStop && receive()) {
        const Milliseconds nextPump = m_peer ? m_peer->pump() : kIdle;
        if (!flush())
            return;
        wait(nextPump, backlog() > 0);
    }
}

bool Connection::receive() {
    std::array<char, SSL3_RT_MAX_PLAIN_LENGTH> block;
    int count = 0;
    while ((count = SSL_read(m_ssl.get(), block.data(), int(block.size()))) > 0)
        m_input.append(block.data(), size_t(count));
    const bool isOpen = mustWait(m_ssl.get(), count);

    for (;;) {
        zr::ByteReader reader(zr::asBytes(m_input));
        const size_t length = reader.u32be();
        const std::string_view body = reader.text(length);
        if (!reader.ok() && length <= kMaxMessageBytes)
            return isOpen;
        relay::Envelope message;
        if (length > kMaxMessageBytes || !message.ParseFromArray(body.data(), int(body.size())))
            throw std::runtime_error("a malformed message");
        m_input.erase(0, reader.position());
        dispatch(message);
    }
}

void Connection::dispatch(const relay::Envelope& message) {
    if (!m_peer)
        return logIn(message);
    if (!message.has_ping())
        return m_peer->handle(message);
    relay::Envelope pong;
    pong.mutable_pong();
    send(pong);
}

void Connection::logIn(const relay::Envelope& message) {
    if (!message.has_login() || message.login().version() != kProtocolVersion)
        throw std::runtime_error("a client that does not begin with a login");
    // A peer may be sent to from its first moment, and the result must still come first.
    relay::Envelope result;
    result.mutable_login_result()->set_accepted(true);
    result.mutable_login_result()->set_ping_interval_ms(uint32_t(m_pingInterval.count()));
    send(result);
    m_peer = m_gate(message.login(), *this);
    if (m_peer)
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_output.clear();
    }
    result.mutable_login_result()->set_accepted(false);
    send(result);
    sendLastBytes({}, true);
}

bool Connection::flush() {
    const std::lock_guard lock(m_mutex);
    eventfd_t wakeUps = 0;
    eventfd_read(m_wakeUp.get(), &wakeUps);
    size_t sent = 0;
    int count = 1;
    while (sent < m_output.size() && (count = SSL_write(m_ssl.get(), &m_output[sent], int(m_output.size() - sent))) > 0)
        sent += size_t(count);
    m_output.erase(0, sent);
    if (count <= 0 && !mustWait(m_ssl.get(), count))
        return false;
    return !m_mustStop && !(m_closesWhenFlushed && m_output.empty());
}

void Connection::wait(Milliseconds limit, bool wantsWrite) {
    std::array<pollfd, 2> watched{
        {{m_socket.get(), short(wantsWrite ? POLLIN | POLLOUT : POLLIN), 0}, {m_wakeUp.get(), POLLIN, 0}}};
    poll(watched.data(), watched.size(), int(limit.count()));
}

void Connection::wake() const {
    eventfd_write(m_wakeUp.get(), 1);
}

} // namespace standin
