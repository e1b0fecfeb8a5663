// Ports: the local ends from which candidate pairs are checked and datagrams sent. A udpPort offers a host candidate,
// a stunPort (RFC 5389 binding) a server-reflexive one, a relayPort (RFC 5766 allocation) a relayed one.
//
// Threads: a port lives on its network thread (the transport's worker), which makes, prepares, starts and deletes it
// and on which its signals are emitted. sendTo may be called from any thread.
#pragma once

#include "flowrelay/p2p/base/MessageQueue.h"
#include "flowrelay/p2p/base/NetworkManager.h"
#include "flowrelay/p2p/base/Signal.h"
#include "flowrelay/p2p/base/SocketServer.h"
#include "flowrelay/p2p/ice/Candidate.h"
#include "flowrelay/p2p/ice/StunMessage.h"
#include "flowrelay/p2p/ice/StunRequest.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace TRBBase {
class thread;
}

namespace TRBP2P {

class connection;
struct iceRole;

class port : public TRBBase::messageHandler, public evtlink::hasSlots {
public:
    port(TRBBase::thread& network, const TRBBase::network& adapter, const TRBBase::IPAddress& ip,
         const std::string& type);
    /// Destroys the connections first (each emits its destroyed signal), then emits signalDestroyed.
    ~port() override;

    TRBBase::thread& networkThread() const { return m_thread; }
    const TRBBase::network& adapter() const { return m_adapter; }
    const TRBBase::IPAddress& ip() const { return m_ip; }
    const std::string& type() const { return m_type; }
    float preference() const { return m_preference; }
    void setPreference(float value) { m_preference = value; }
    std::uint32_t generation() const { return m_generation; }
    void setGeneration(std::uint32_t value) { m_generation = value; }
    /// The check credentials of this port's candidates.
    const std::string& username() const { return m_username; }
    const std::string& password() const { return m_password; }
    const std::vector<candidate>& candidates() const { return m_candidates; }
    /// "Net[name/address:type:preference]", for log lines.
    std::string toString() const;

    /// Gathers the candidate; signalAddressReady or signalAddressError follows.
    virtual void prepareAddress() = 0;
    /// The allocation session runs.
    void start() { m_started = true; }
    bool started() const { return m_started; }

    /// A connection to `remote`, made when there is none and the port can reach it; null when it cannot.
    connection* createConnection(const candidate& remote, iceRole* role);
    connection* getConnection(const TRBBase::socketAddress& remote) const;
    const std::map<TRBBase::socketAddress, connection*>& connections() const { return m_connections; }

    /// Sends one datagram toward `remote`: positive when sent, else negative with the errno in getError. `payload`
    /// distinguishes data from checks (a relay port may frame them alike). Any thread.
    virtual int sendTo(const void* data, std::size_t length, const TRBBase::socketAddress& remote, bool payload) = 0;
    virtual int setOption(TRBBase::platformSocket::option which, int value) = 0;
    int getError() const { return m_error; }

    /// Answers a connectivity check on `from`: a binding response (or error) with this port's credentials.
    void sendBindingResponse(const stunMessage& request, const TRBBase::socketAddress& from);
    void sendBindingError(const stunMessage& request, const TRBBase::socketAddress& from, int code);

    void onMessage(TRBBase::message& msg) override;

    evtlink::signal<port*> signalAddressReady;
    evtlink::signal<port*> signalAddressError;
    evtlink::signal<port*, connection*> signalConnectionCreated;
    /// (port, from, the check, the sender's user name): a valid check from an address without a connection.
    evtlink::signal<port*, const TRBBase::socketAddress&, const stunMessage&, const std::string&> signalUnknownAddress;
    evtlink::signal<port*> signalDestroyed;

protected:
    /// Takes the datagrams that a read event made waiting, a bounded number of them so that other sockets get their
    /// turn; `take` gets each with its sender.
    static void
    readDatagrams(TRBBase::platformSocket& socket,
                  const std::function<void(const std::uint8_t*, std::size_t, const TRBBase::socketAddress&)>& take);
    /// Adds this port's candidate; the first one makes the address ready.
    void addAddress(const TRBBase::socketAddress& address, const std::string& protocol);
    /// A datagram that arrived from `from` for this port's connections.
    void onReadPacket(const std::uint8_t* data, std::size_t length, const TRBBase::socketAddress& from);
    virtual bool canReach(const candidate& remote) const;
    /// A relay port asks its server for a permission here.
    virtual void onConnectionAdded(connection*) {}
    void setError(int error) { m_error = error; }

private:
    friend connection;
    void onConnectionDestroyed(connection* gone);
    bool handleUnknownAddress(const std::uint8_t* data, std::size_t length, const TRBBase::socketAddress& from);

    TRBBase::thread& m_thread;
    TRBBase::network m_adapter;
    TRBBase::IPAddress m_ip;
    std::string m_type;
    float m_preference = 0;
    std::uint32_t m_generation = 0;
    std::string m_username;
    std::string m_password;
    bool m_started = false;
    std::vector<candidate> m_candidates;
    std::map<TRBBase::socketAddress, connection*> m_connections; // owned
    std::atomic<int> m_error{0};
};

/// A host candidate on its own datagram socket.
class udpPort : public port {
public:
    /// Binds to `localPort` (0: any). Check `ready()` after construction: false when the socket could not be made.
    udpPort(TRBBase::thread& network, const TRBBase::network& adapter, const TRBBase::IPAddress& ip,
            std::uint16_t localPort, const std::string& type = LOCAL_PORT_TYPE);
    ~udpPort() override;

    bool ready() const { return m_socket != nullptr; }
    TRBBase::socketAddress localAddress() const;

    void prepareAddress() override;
    int sendTo(const void* data, std::size_t length, const TRBBase::socketAddress& remote, bool payload) override;
    int setOption(TRBBase::platformSocket::option which, int value) override;

protected:
    /// A datagram that is not for the connections (a STUN server's answer); true when taken.
    virtual bool handleServerPacket(const std::uint8_t*, std::size_t, const TRBBase::socketAddress&) { return false; }
    int sendRaw(const void* data, std::size_t length, const TRBBase::socketAddress& remote);

private:
    void onReadEvent(TRBBase::platformSocket* socket);

    std::unique_ptr<TRBBase::platformSocket> m_socket;
};

/// The server-reflexive candidate of its own socket, learnt from a STUN server's binding response.
class stunPort : public udpPort {
public:
    stunPort(TRBBase::thread& network, const TRBBase::network& adapter, const TRBBase::IPAddress& ip,
             const TRBBase::socketAddress& server);

    const TRBBase::socketAddress& server() const { return m_server; }
    void prepareAddress() override;

    /// How often the mapping is kept open once known.
    static constexpr int kKeepAliveMs = 20000;

private:
    enum : std::uint32_t { MSG_KEEPALIVE = 100 };
    bool handleServerPacket(const std::uint8_t* data, std::size_t length, const TRBBase::socketAddress& from) override;
    void sendBinding();
    void onBindingAnswer(const stunMessage* response);
    void onMessage(TRBBase::message& msg) override;

    TRBBase::socketAddress m_server;
    stunRequestManager m_requests;
    bool m_known = false;
};

/// A relayed candidate: an allocation on a TURN server, with long-term credentials, refreshed for as long as the port
/// lives; peers are reached through permissions and channel bindings (send indications until a channel is bound).
/// The realm and nonce come from the server's challenge; the configuration's magic cookie and realm texts are taken
/// and not used (this system leaves them empty), nor is the option word.
class relayPort : public port {
public:
    relayPort(TRBBase::thread& network, const TRBBase::network& adapter, const TRBBase::IPAddress& ip,
              const std::string& username, const std::string& password, const std::string& magicCookie,
              const std::string& realm, const std::string& software, int option);
    ~relayPort() override;

    /// Servers are tried in the order added.
    void addServerAddress(const protocolAddress& server);
    bool ready() const { return m_socket != nullptr; }
    const TRBBase::socketAddress& relayedAddress() const { return m_relayed; }
    /// The server that holds the allocation.
    TRBBase::socketAddress serverAddress() const;

    void prepareAddress() override;
    int sendTo(const void* data, std::size_t length, const TRBBase::socketAddress& remote, bool payload) override;
    int setOption(TRBBase::platformSocket::option which, int value) override;

    void onMessage(TRBBase::message& msg) override;

private:
    enum : std::uint32_t { MSG_REFRESH = 100, MSG_PERMISSIONS = 101, MSG_CHANNELS = 102 };
    struct peer {
        bool permitted = false;
        bool permissionPending = false;
        std::uint16_t channel = 0; // 0 until bound
        bool bindPending = false;
        std::uint16_t wantedChannel = 0;
    };

    bool canReach(const candidate& remote) const override;
    void onConnectionAdded(connection* made) override;
    void onReadEvent(TRBBase::platformSocket* socket);
    void onServerPacket(const std::uint8_t* data, std::size_t length);
    void sendRequest(stunMessage request, stunRequestManager::answer onAnswer);
    bool retryWithCredentials(const stunMessage& response, const stunMessage& request,
                              const stunRequestManager::answer& onAnswer);
    void allocate();
    void onAllocateAnswer(const stunMessage* response, const stunMessage& request);
    void refresh(std::uint32_t lifetime);
    void onRefreshAnswer(const stunMessage* response, const stunMessage& sent);
    void createPermission(const TRBBase::socketAddress& remote);
    void onPermissionAnswer(const TRBBase::socketAddress& remote, const stunMessage* response, const stunMessage& sent);
    void bindChannel(const TRBBase::socketAddress& remote);
    void onChannelBindAnswer(const TRBBase::socketAddress& remote, std::uint16_t number, const stunMessage* response,
                             const stunMessage& sent);
    void failAllocation();
    void nextServer();

    std::string m_username;
    std::string m_password;
    std::string m_software;
    std::vector<protocolAddress> m_servers;
    std::size_t m_serverIndex = 0;
    std::unique_ptr<TRBBase::platformSocket> m_socket;
    stunRequestManager m_requests;
    std::string m_realm;
    std::string m_nonce;
    std::string m_key;
    bool m_allocated = false;
    TRBBase::socketAddress m_relayed;
    std::uint16_t m_nextChannel = 0x4000;

    mutable std::mutex m_mutex; // guards the members below and the socket's use by other threads
    std::map<TRBBase::socketAddress, peer> m_peers;
    std::map<std::uint16_t, TRBBase::socketAddress> m_channels;
    TRBBase::socketAddress m_server;
};

} // namespace TRBP2P
