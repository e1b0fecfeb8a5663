#include "GbCommands.h"

#include "Json.h"
#include "src/ui/Zerano/player/DeviceCalls.h"

namespace zr::gb {

std::string startPlayCommand(const std::string& deviceId) {
    return json::write({{"live_gb28181", deviceId}});
}

std::string ptzCommand(const std::string& deviceId, int ptzCtrl, int speed) {
    return json::write({{"device_id", deviceId}, {"ptz_ctrl", ptzCtrl}, {"speed", speed}});
}

std::string scaleCommand(const std::string& deviceId, float speedFactor) {
    return json::write({{"device_id", deviceId}, {"scale_ctrl", static_cast<double>(speedFactor)}});
}

std::string pauseCommand(const std::string& deviceId) {
    return json::write({{"device_id", deviceId}, {"type", "pause"}});
}

std::string resumeCommand(const std::string& deviceId) {
    return json::write({{"device_id", deviceId}, {"type", "resume"}});
}

int ptzControlCode(int action, int direction) {
    enum CameraDirection { kCameraLeft = 1, kCameraRight, kCameraUp, kCameraDown };
    enum GbControl { kGbStop, kGbUp, kGbDown, kGbLeft, kGbRight };

    if (action == kPtzActionStop)
        return kGbStop;
    switch (direction) {
    case kCameraLeft: return kGbLeft;
    case kCameraRight: return kGbRight;
    case kCameraUp: return kGbUp;
    case kCameraDown: return kGbDown;
    default: return direction; // The diagonals have the same codes on both sides.
    }
}

} // namespace zr::gb
