#include "LinkServer.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <openssl/sha.h>
#include <openssl/ssl.h>

namespace standin {

namespace {

using KeySource = std::function<std::string()>;

constexpr std::string_view kLanKeyIdentity = "lan";

unsigned supplyKey(SSL* ssl, const char* identity, unsigned char* key, unsigned maxKey) {
    if (!identity || identity != kLanKeyIdentity || maxKey < SHA256_DIGEST_LENGTH)
        return 0;
    const std::string text = (*static_cast<KeySource*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl))))();
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), key);
    return SHA256_DIGEST_LENGTH;
}

void switchOn(int socket, int level, int option) {
    const int on = 1;
    setsockopt(socket, level, option, &on, sizeof on);
}

} // namespace

TlsContext certifiedTls(const Certificates& certificates) {
    TlsContext tls(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
    if (SSL_CTX_use_certificate_chain_file(tls.get(), certificates.server.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(tls.get(), certificates.serverKey.c_str(), SSL_FILETYPE_PEM) != 1)
        throw std::runtime_error("cannot load " + certificates.server.string());
    SSL_CTX_set_num_tickets(tls.get(), 0);
    return tls;
}

TlsContext keyedTls(std::function<std::string()> currentKey) {
    const auto source = std::make_shared<KeySource>(std::move(currentKey));
    TlsContext tls(SSL_CTX_new(TLS_server_method()), [source](SSL_CTX* context) { SSL_CTX_free(context); });
    SSL_CTX_set_app_data(tls.get(), source.get());
    SSL_CTX_set_min_proto_version(tls.get(), TLS1_3_VERSION);
    SSL_CTX_set_psk_server_callback(tls.get(), supplyKey);
    SSL_CTX_set_num_tickets(tls.get(), 0);
    return tls;
}

zr::UniqueFd boundSocket(int type, const std::string& address, int port) {
    zr::UniqueFd result(socket(AF_INET, type | SOCK_CLOEXEC, 0));
    if (port != 0)
        switchOn(result.get(), SOL_SOCKET, SO_REUSEADDR);
    switchOn(result.get(), SOL_SOCKET, SO_BROADCAST);
    sockaddr_in local{.sin_family = AF_INET, .sin_port = htons(uint16_t(port))};
    if (inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1 ||
        bind(result.get(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
        throw std::runtime_error("cannot bind to " + address + ":" + std::to_string(port));
    return result;
}

LinkServer::LinkServer(const std::string& address, int port, TlsContext tls, Connection::Gate gate)
    : m_listener(boundSocket(SOCK_STREAM, address, port)), m_tls(std::move(tls)), m_gate(std::move(gate)) {
    if (listen(m_listener.get(), SOMAXCONN) != 0)
        throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(port));
    m_thread = std::thread(&LinkServer::acceptClients, this);
}

LinkServer::~LinkServer() {
    shutdown(m_listener.get(), SHUT_RDWR);
    m_thread.join();
}

int LinkServer::port() const {
    sockaddr_in local{};
    socklen_t size = sizeof local;
    getsockname(m_listener.get(), reinterpret_cast<sockaddr*>(&local), &size);
    return ntohs(local.sin_port);
}

void LinkServer::setPingInterval(Milliseconds interval) {
    const std::lock_guard lock(m_mutex);
    m_pingInterval = interval;
}

void LinkServer::setDown(bool isDown) {
    const std::lock_guard lock(m_mutex);
    m_isDown = isDown;
    if (isDown)
        m_connections.clear();
}

void LinkServer::forEachConnection(const std::function<void(Connection&)>& action) {
    const std::lock_guard lock(m_mutex);
    for (Connection& connection : m_connections)
        action(connection);
}

void LinkServer::acceptClients() {
    for (;;) {
        zr::UniqueFd client(accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!client && errno == EINVAL) // The listener was shut down.
            return;
        const std::lock_guard lock(m_mutex);
        m_connections.remove_if([](const Connection& connection) { return connection.hasEnded(); });
        if (!client || m_isDown)
            continue;
        switchOn(client.get(), IPPROTO_TCP, TCP_NODELAY);
        m_connections.emplace_back(std::move(client), m_tls.get(), m_gate, m_pingInterval);
    }
}

} // namespace standin
