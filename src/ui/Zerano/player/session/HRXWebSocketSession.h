#pragma once

#include "HRSessionParam.h"
#include "TransportLink.h"
#include "src/ui/Zerano/player/messages/NoticeDispatcher.h"

/// The client's one connection to the cloud service that is tied to no camera. It receives what the service pushes,
/// and carries commands for GB28181 cameras and settings requests for any camera.
///
/// Thread-safe. A sender blocks until its text is out or its wait is over, and tells which.
class HRXWebSocketSession {
public:
    /// Starts connecting. After a refusal by the transport every send fails.
    explicit HRXWebSocketSession(const HRSessionParam& param);

    /// No listener runs after this.
    void disConnect() { m_link.close(); }

    NoticeDispatcher& notices() { return m_notices; }

    bool sendStartPlayMessage(const std::string& deviceId) const;
    bool sendPtzMessageWithGbDevice(const std::string& deviceId, int ptzCtrl, int speed) const;
    /// Takes the action and direction code of our own cameras.
    bool sendPtzControl(const std::string& deviceId, int action, int direction) const;
    bool sendScaleMessageWithGbDevice(const std::string& deviceId, float speedFactor) const;
    bool sendPauseMessageWithGbDevice(const std::string& deviceId) const;
    bool sendResumeMessageWithGbDevice(const std::string& deviceId) const;

    bool sendXmppMessage(const std::string& deviceId, const std::string& message, std::chrono::milliseconds wait) const;

private:
    void connect(const HRSessionParam& param);
    bool sendGbCommand(const char* operation, const std::string& text) const;

    NoticeDispatcher m_notices;
    TransportLink m_link; ///< Last, so that it stops calling the dispatcher before that goes.
};
