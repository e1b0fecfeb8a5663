#include "HRXWebSocketSession.h"

#include "flowrelay/include/FlowRelay.h"
#include "src/ui/Zerano/player/PlayerLog.h"
#include "src/ui/Zerano/player/messages/GbCommands.h"

namespace {

constexpr int kGbCommandWaitMs = 60;

} // namespace

HRXWebSocketSession::HRXWebSocketSession(const HRSessionParam& param) {
    connect(param);
}

void HRXWebSocketSession::connect(const HRSessionParam& param) {
    const auto onMessage = [this](const std::string& message) { m_notices.dispatch(message); };
    if (m_link.open(buildWebSocketConnectParam(param), TRB::kTsWebSocketSession, onMessage)) {
        kLog.info("connectWebsocket : true");
    } else {
        kLog.error("connectWebsocket : false");
    }
}

bool HRXWebSocketSession::sendStartPlayMessage(const std::string& deviceId) const {
    return sendGbCommand(__func__, zr::gb::startPlayCommand(deviceId));
}

bool HRXWebSocketSession::sendPtzMessageWithGbDevice(const std::string& deviceId, int ptzCtrl, int speed) const {
    return sendGbCommand(__func__, zr::gb::ptzCommand(deviceId, ptzCtrl, speed));
}

bool HRXWebSocketSession::sendPtzControl(const std::string& deviceId, int action, int direction) const {
    return sendPtzMessageWithGbDevice(deviceId, zr::gb::ptzControlCode(action, direction), zr::gb::kPtzSpeed);
}

bool HRXWebSocketSession::sendScaleMessageWithGbDevice(const std::string& deviceId, float speedFactor) const {
    return sendGbCommand(__func__, zr::gb::scaleCommand(deviceId, speedFactor));
}

bool HRXWebSocketSession::sendPauseMessageWithGbDevice(const std::string& deviceId) const {
    return sendGbCommand(__func__, zr::gb::pauseCommand(deviceId));
}

bool HRXWebSocketSession::sendResumeMessageWithGbDevice(const std::string& deviceId) const {
    return sendGbCommand(__func__, zr::gb::resumeCommand(deviceId));
}

bool HRXWebSocketSession::sendGbCommand(const char* operation, const std::string& text) const {
    if (!m_link.isOpen())
        return false;
    kLog.in(std::string("HRXWebSocketSession::") + operation).info("{} : {}", operation, text);
    return TRB::KX_player_send_app_message(m_link.handle(), text.c_str(), kGbCommandWaitMs, nullptr) == TRB::kStreamOk;
}

bool HRXWebSocketSession::sendXmppMessage(const std::string& deviceId, const std::string& message,
                                          std::chrono::milliseconds wait) const {
    if (!m_link.isOpen())
        return false;
    const int result = m_link.sendToCamera(deviceId, message, wait, /*channelNo=*/0, TRB::MessageRoute::Relay);
    kLog.info("websocketSendXmppMessage : {}", result);
    return result == TRB::kStreamOk;
}
