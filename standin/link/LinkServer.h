#pragma once

#include "Connection.h"
#include "standin/frame/Certificates.h"

#include <list>

namespace standin {

using TlsContext = std::shared_ptr<ssl_ctx_st>;

/// For the relay: proves itself with the server certificate. @throws std::runtime_error
TlsContext certifiedTls(const Certificates& certificates);
/// For a LAN camera: both sides prove that they know the key that `currentKey` gives, on any thread.
TlsContext keyedTls(std::function<std::string()> currentKey);

/// A socket bound to an IPv4 address, which other sockets may share. @throws std::runtime_error
zr::UniqueFd boundSocket(int type, const std::string& address, int port);

/// Listens on a TCP port and gives every client a Connection. Thread-safe.
class LinkServer {
public:
    /// Port 0 takes a free one. @throws std::runtime_error
    LinkServer(const std::string& address, int port, TlsContext tls, Connection::Gate gate);
    ~LinkServer();

    int port() const;
    /// For the connections to come.
    void setPingInterval(Milliseconds interval);
    /// While down, the server has no connections and drops new ones at once. It keeps its port.
    void setDown(bool isDown);
    void forEachConnection(const std::function<void(Connection&)>& action);

private:
    void acceptClients();

    const zr::UniqueFd m_listener;
    const TlsContext m_tls;
    const Connection::Gate m_gate;

    std::mutex m_mutex;
    std::list<Connection> m_connections;
    Milliseconds m_pingInterval{10'000};
    bool m_isDown = false;

    std::thread m_thread;
};

} // namespace standin
