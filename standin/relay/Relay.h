#pragma once

#include "Pushes.h"
#include "standin/camera/Cameras.h"
#include "standin/link/LinkServer.h"
#include "standin/p2p/PeerCameras.h"

namespace standin {

/// The relay server: lets clients in to a camera or to the service's own message connection.
class Relay : public Module {
public:
    Relay(Context& context, Cameras& cameras, PeerCameras& peerCameras);

private:
    std::unique_ptr<Peer> admit(const relay::Login& login, Outlet& outlet);
    bool isAuthorized(const relay::Login& login);
    Json::Value command(const Json::Value& arguments);

    Context& m_context;
    Cameras& m_cameras;
    PeerCameras& m_peerCameras;
    Pushes m_pushes;
    LinkServer m_server;
};

} // namespace standin
