#pragma once

#include "standin/camera/Cameras.h"
#include "standin/camera/Outlet.h"

#include <list>

namespace relay {
class P2PSignal;
}

namespace TRBP2P {
class tunnelClient;
}

namespace standin {

class PeerSession;

/// The cameras' end of P2P paths: one P2P client that answers the channels that clients open to any camera, and
/// serves each tunnel session as a camera session. Its signals travel over the clients' relay connections; the
/// signalling server's answer names the STUN and TURN servers of the options. Thread-safe.
class PeerCameras : public Module {
public:
    PeerCameras(Context& context, Cameras& cameras);
    ~PeerCameras() override;

    /// The way to the client `clientId` as its connection to `cameraId` (empty for the service) logged in.
    void addRoute(const std::string& clientId, const std::string& cameraId, Outlet& outlet);
    void removeRoute(const std::string& clientId, const std::string& cameraId);
    /// A signal that the client sent over that connection. @throws std::runtime_error for one that it may not send.
    void fromClient(const std::string& clientId, const std::string& cameraId, const relay::P2PSignal& signal,
                    Outlet& outlet);

private:
    struct LibraryCalls;

    std::string iceServers() const;
    void toClient(const relay::P2PSignal& signal);
    /// Ends the sessions of a channel. Under the lock.
    void endChannel(const std::string& channelId);

    Context& m_context;
    Cameras& m_cameras;
    TRBP2P::tunnelClient* m_slot = nullptr;

    std::mutex m_mutex;
    std::map<std::pair<std::string, std::string>, Outlet*> m_routes;
    std::map<std::string, std::string> m_cameraOfChannel;
    /// Ended ones are joined at the next change.
    std::list<std::unique_ptr<PeerSession>> m_sessions;
};

} // namespace standin
