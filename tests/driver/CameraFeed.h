#pragma once

#include "engine/include/QM2Config.h"
#include "flowrelay/tests/Client.h"

namespace test {

/// The stream of one of the stand-in's cameras, through the real transport, as a URL for a player.
class CameraFeed {
public:
    CameraFeed(const StandIn& standIn, const std::string& cameraId)
        : m_standIn(standIn), m_cameraId(cameraId), m_client(standIn, cameraId) {}

    std::string url() const { return "tcpliveview://tcphandle=" + std::to_string(m_client.handle()); }

    void startLive() { m_client.startLive(); }
    /// Starts this much of a recording, from the first frame of the camera's clip. The player must be given the
    /// result, which tells it that the stream is no live view.
    [[nodiscard]] QM2Setting startRecording(uint32_t lengthMs);

private:
    const StandIn& m_standIn;
    const std::string m_cameraId;
    Client m_client;
};

} // namespace test
