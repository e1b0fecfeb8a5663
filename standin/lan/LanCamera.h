#pragma once

#include "LanCipher.h"
#include "standin/camera/Cameras.h"
#include "standin/link/LinkServer.h"

namespace standin {

/// A camera on the local network: announces itself, answers discovery and credential requests, and serves the LAN
/// link. On a loopback address it talks only to this machine. Thread-safe.
class LanCamera {
public:
    /// What outlasts a change of address.
    struct Identity {
        std::string mac; ///< also its id among the Cameras
        std::string password;
        std::string key2;
        std::string iv2;
        std::string key3;
        int passwordChanges = 0;
    };

    /// @throws std::runtime_error
    LanCamera(Context& context, Cameras& cameras, Identity identity, std::string address);
    ~LanCamera();

    Identity identity() const;
    const std::string& address() const { return m_address; }
    Json::Value describe() const;
    void setPassword(const std::string& password);

private:
    using Answer = std::function<Json::Value(const Json::Value& request)>;

    void run();
    void announce();
    void serve(int socket, int replySocket, const LanCipher& cipher, const Answer& answer);
    Json::Value answerDiscovery(const Json::Value& request);
    Json::Value answerCredentials(const Json::Value& request);
    std::unique_ptr<Peer> admit(const relay::Login& login, Outlet& outlet);

    Context& m_context;
    Cameras& m_cameras;
    const std::string m_address;

    mutable std::mutex m_mutex;
    Identity m_identity;

    const zr::UniqueFd m_stopEvent;
    const zr::UniqueFd m_credentialSocket;
    std::vector<zr::UniqueFd> m_discoverySockets; ///< the unicast one first
    LinkServer m_server;
    std::thread m_thread;
};

} // namespace standin
