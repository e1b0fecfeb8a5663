/*
 * Drives one TLS client connection over a non-blocking socket, from Connecting through Handshaking
 * to Open. open() sets up the socket and the proof that the peer must give, a certificate with the
 * expected name or a shared key. After that the owner calls advance() when the descriptor is
 * ready; it goes as far as it can and leaves in m_wantsWrite whether it waits for writability.
 * send() queues its bytes, which are written only once the handshake has succeeded.
 */
#include "TlsConnection.h"

#include "base/CHandle.h"

#include <array>
#include <cstring>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/sha.h>
#include <openssl/ssl.h>

namespace TRB {
namespace {

constexpr char kLanKeyIdentity[] = "lan";
/// So that one fast playback cannot keep the loop from the other connections.
constexpr int kMaxReadsPerRound = 32;

// OpenSSL calls this in the handshake to get the identity and the key; returning 0 offers none.
// Hashing the shared text gives a 32-byte key whatever the text's length. The size check counts
// the identity's closing zero, so "lan" needs 4 bytes.
unsigned supplyKey(SSL* ssl, const char*, char* identity, unsigned maxIdentity, unsigned char* key, unsigned maxKey) {
    if (maxIdentity < sizeof kLanKeyIdentity || maxKey < SHA256_DIGEST_LENGTH)
        return 0;
    const auto& text = *static_cast<const std::string*>(SSL_get_app_data(ssl));
    std::memcpy(identity, kLanKeyIdentity, sizeof kLanKeyIdentity);
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), key);
    return SHA256_DIGEST_LENGTH;
}

void trustAuthorities(SSL_CTX* context, const CertifiedPeer& peer) {
    // The hashed folder is read on demand; loading the system's bundle file would cost each dial tens of ms.
    SSL_CTX_set_default_verify_dir(context);
    if (!peer.authorityFile.empty())
        SSL_CTX_load_verify_file(context, peer.authorityFile.c_str());
}

// A numeric address is matched against the certificate's IP entries and sends no server name;
// other names are matched as hosts and also sent to the server. An empty name is refused because
// OpenSSL would then check no name at all.
bool expectName(SSL* ssl, const std::string& name) {
    if (name.empty())
        return false;
    if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), name.c_str()) == 1)
        return true;
    return SSL_set1_host(ssl, name.c_str()) == 1 &&
           SSL_ctrl(ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name, const_cast<char*>(name.c_str())) == 1;
}

} // namespace

void TlsConnection::SslDeleter::operator()(ssl_st* ssl) const {
    SSL_free(ssl);
}

std::unique_ptr<TlsConnection> TlsConnection::open(const SocketAddress& address, const PeerProof& proof) {
    std::unique_ptr<TlsConnection> connection(new TlsConnection);
    connection->m_socket =
        zr::UniqueFd(socket(address.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    const int fd = connection->fd();
    if (fd < 0 || !connection->prepareTls(proof))
        return nullptr;
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // EINPROGRESS is the usual answer of a non-blocking socket; finishConnecting() fetches the
    // real outcome later.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address.storage), address.size) != 0 && errno != EINPROGRESS)
        return nullptr;
    return connection;
}

bool TlsConnection::prepareTls(const PeerProof& proof) {
    const zr::CHandle<SSL_CTX, SSL_CTX_free> context(SSL_CTX_new(TLS_client_method()));
    if (!context)
        return false;
    const auto* certified = std::get_if<CertifiedPeer>(&proof);
    // A keyed peer gets no authorities, so it cannot escape the key by showing a certificate.
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_min_proto_version(context.get(), certified ? TLS1_2_VERSION : TLS1_3_VERSION);
    // flush() erases what each write took, and send() may reallocate m_output between two tries,
    // so a retry can come from another buffer.
    SSL_CTX_set_mode(context.get(), SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    if (certified)
        trustAuthorities(context.get(), *certified);

    // The SSL object takes over the settings made above, so they must come first. It holds its own
    // reference to the context, whose handle may end with this method.
    m_ssl.reset(SSL_new(context.get()));
    if (!m_ssl || SSL_set_fd(m_ssl.get(), fd()) != 1)
        return false;
    if (certified)
        return expectName(m_ssl.get(), certified->name);
    m_key = std::get<KeyedPeer>(proof).key;
    // supplyKey() reads the key through this pointer, so m_key must stay in place while m_ssl
    // lives; it is declared before m_ssl and thus destroyed after it.
    SSL_set_app_data(m_ssl.get(), &m_key);
    SSL_set_psk_client_callback(m_ssl.get(), supplyKey);
    return true;
}

void TlsConnection::send(std::string_view bytes) {
    m_output += bytes;
    // There is no result to return here, so a failure asks for writability, which brings the owner
    // to advance(), where failures are reported.
    if (m_state == State::Open && flush() != kStreamOk)
        m_wantsWrite = true;
}

StreamErrorCode TlsConnection::advance(MessageReader& reader) {
    // Each step asks anew. A wish left over from the last round would wake the loop again and
    // again, as an idle socket is nearly always writable.
    m_wantsWrite = false;
    StreamErrorCode result = kStreamOk;
    if (m_state == State::Connecting)
        result = finishConnecting();
    if (m_state == State::Handshaking)
        result = shakeHands();
    // A step that failed or must wait leaves the state short of Open, and its result goes out
    // here; a step that succeeds lets the same call carry on.
    if (m_state != State::Open)
        return result;
    result = receive(reader);
    return result == kStreamOk ? flush() : result;
}

StreamErrorCode TlsConnection::finishConnecting() {
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
        return kStreamConnectFailed;
    m_state = State::Handshaking;
    return kStreamOk;
}

StreamErrorCode TlsConnection::shakeHands() {
    // SSL_get_error() also looks at the thread's error queue, where an entry left by another
    // connection would make a mere wait look like a failure.
    ERR_clear_error();
    const int result = SSL_connect(m_ssl.get());
    if (result != 1)
        return mustWait(result) ? kStreamOk : kStreamUntrustedPeer;
    m_state = State::Open;
    return kStreamOk;
}

StreamErrorCode TlsConnection::flush() {
    while (!m_output.empty()) {
        ERR_clear_error();
        const int written = SSL_write(m_ssl.get(), m_output.data(), int(m_output.size()));
        if (written <= 0)
            return mustWait(written) ? kStreamOk : kStreamConnectionLost;
        m_output.erase(0, std::size_t(written));
    }
    return kStreamOk;
}

StreamErrorCode TlsConnection::receive(MessageReader& reader) {
    // A whole TLS record fits, so nothing stays hidden in OpenSSL when the round ends early.
    std::array<std::uint8_t, SSL3_RT_MAX_PLAIN_LENGTH> bytes;
    // At most 32 times 16,384 bytes, or 512 KiB, in one call. The rest stays in the socket, and a
    // level-triggered watch reports it again.
    for (int i = 0; i < kMaxReadsPerRound; ++i) {
        ERR_clear_error();
        const int count = SSL_read(m_ssl.get(), bytes.data(), int(bytes.size()));
        // An orderly close by the peer ends here too and counts as a lost connection.
        if (count <= 0)
            return mustWait(count) ? kStreamOk : kStreamConnectionLost;
        reader.append(std::span(bytes).first(std::size_t(count)));
    }
    return kStreamOk;
}

bool TlsConnection::mustWait(int sslResult) {
    const int error = SSL_get_error(m_ssl.get(), sslResult);
    // Added to the flag, not assigned, because receive() and flush() may both wait within one
    // advance(). Reading can need a write as well, since TLS has messages of its own.
    m_wantsWrite |= error == SSL_ERROR_WANT_WRITE;
    return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE;
}

} // namespace TRB
