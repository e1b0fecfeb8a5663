// The JSON texts of the LAN protocol, before enciphering and after deciphering.
#pragma once

#include "NearScan.h"

#include <chrono>
#include <optional>
#include <string_view>

namespace nearscan {

/// The member "request" of a request, and "response" of its answer.
enum LanMessageCode : int {
    LAN_REQUEST_DISCOVER = 1,
    LAN_REQUEST_CHECK_USER = 6,
    LAN_REQUEST_CHANGE_PASSWORD = 7,
    LAN_RESPONSE_DEVICE_INFO = 10,
};

using WallTime = std::chrono::system_clock::time_point;

std::string discoverRequest(WallTime now);
std::string checkUserRequest(const LanDeviceAuthInfo& camera, const std::string& userName, const std::string& password,
                             WallTime now);
std::string changePasswordRequest(const LanDeviceAuthInfo& camera, const std::string& oldPassword,
                                  const std::string& newPassword, WallTime now);

/// Nothing unless the text is an object whose "response" is an integer.
std::optional<int> responseCode(std::string_view text);

struct DeviceInfoNotice {
    std::string mac;
    std::string key2;
    std::string iv2;
    int status = 0;
    int passwd = 0;
    int netstatus = 0;
};

/// Nothing when a member is too long or of the wrong type.
std::optional<DeviceInfoNotice> ParseDeviceInfoNotify(std::string_view text);
/// Sets `key3` only on LAN_OK.
LanResult ParseCheckUserResponse(std::string_view text, std::string& key3);
LanResult ParseChangePasswordResponse(std::string_view text);

} // namespace nearscan
