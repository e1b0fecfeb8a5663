#pragma once

// The texts of the commands that the cloud service carries out on GB28181 cameras.

#include <string>

namespace zr::gb {

inline constexpr int kPtzSpeed = 88;

std::string startPlayCommand(const std::string& deviceId);
std::string ptzCommand(const std::string& deviceId, int ptzCtrl, int speed);
std::string scaleCommand(const std::string& deviceId, float speedFactor);
std::string pauseCommand(const std::string& deviceId);
std::string resumeCommand(const std::string& deviceId);

/// The "ptz_ctrl" for one of our own cameras' actions and direction codes.
int ptzControlCode(int action, int direction);

} // namespace zr::gb
