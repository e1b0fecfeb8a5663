#pragma once

#include "Endpoint.h"
#include "MessageFraming.h"
#include "base/UniqueFd.h"
#include "flowrelay/include/FlowRelayTypes.h"

#include <memory>
#include <string_view>

struct ssl_st;

namespace TRB {

/// One non-blocking TLS client connection. Its owner watches fd() and calls advance(). Not thread-safe.
class TlsConnection {
public:
    /// Starts connecting; null when that fails at once.
    static std::unique_ptr<TlsConnection> open(const SocketAddress& address, const PeerProof& proof);

    int fd() const { return m_socket.get(); }
    bool wantsWrite() const { return m_wantsWrite; }
    /// Bytes that the socket has not taken yet.
    std::size_t backlog() const { return m_output.size(); }

    /// Sends what it can, and only to a peer that has proved itself; advance() sends the rest and reports failures.
    void send(std::string_view bytes);

    /// Connects, shakes hands, writes, and reads into `reader`, as far as is possible without waiting.
    /// Any result but kStreamOk is final.
    StreamErrorCode advance(MessageReader& reader);

private:
    enum class State { Connecting, Handshaking, Open };
    struct SslDeleter {
        void operator()(ssl_st* ssl) const;
    };

    TlsConnection() = default;
    bool prepareTls(const PeerProof& proof);
    StreamErrorCode finishConnecting();
    StreamErrorCode shakeHands();
    StreamErrorCode flush();
    StreamErrorCode receive(MessageReader& reader);
    bool mustWait(int sslResult);

    zr::UniqueFd m_socket;
    std::string m_key;
    std::unique_ptr<ssl_st, SslDeleter> m_ssl;
    State m_state = State::Connecting;
    bool m_wantsWrite = true;
    std::string m_output;
};

} // namespace TRB
