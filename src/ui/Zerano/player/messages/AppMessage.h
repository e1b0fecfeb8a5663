#pragma once

// App messages: the short JSON texts in which cameras take commands and answer them. Any thread may call these.

#include "Json.h"

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>

/// A request from the client to a camera. The device id travels beside the text, never in it.
struct CAMERA_APP_MESSAGE {
    std::int64_t msgTimeStamp = 0; ///< Seconds since the epoch.
    std::int64_t msgSession = 0;
    std::int64_t msgSequence = 0;
    std::string msgCategory = "camera";
    int request = 0;
    int subRequest = 0;
    zr::json::Object requestParams;

    std::string toJson() const;
};

/// A camera's answer, without its parameters.
struct CAMERA_APP_RESPONSE {
    std::string msgCategory;
    int response = 0; ///< 0 for success.
    int responseRequest = 0;
    int responseSubRequest = 0;

    /// Missing members keep their initial values. Empty when the text is not JSON or a member has the wrong type.
    static std::optional<CAMERA_APP_RESPONSE> fromJson(std::string_view text);
};

/// One Wi-Fi network that a camera sees.
struct WIFI_NETWORK_ITEM {
    bool bConnected = false;
    int signal = 0;
    std::string bssid;
    std::string ssid;
    std::string encryption;
};

namespace zr {

// Command groups
inline constexpr int kRequestGet = 1792;
inline constexpr int kRequestSet = 1793;

// Commands within a group
inline constexpr int kSubRequestPtzStop = 0;
inline constexpr int kSubRequestPtzMove = 5;
inline constexpr int kSubRequestWifiList = 16;
inline constexpr int kSubRequestWifiSwitch = 17;
inline constexpr int kSubRequestHdVideo = 30;
inline constexpr int kSubRequestPtzValue = 81;
inline constexpr int kSubRequestFormatSdCard = 87;
inline constexpr int kSubRequestValue = 96;

// These three share one message counter.
std::string BuildCameraAppMessage(int request, int subRequest);
std::string BuildCameraWifiSwitchMessage(const std::string& bssid, const std::string& encryption,
                                         const std::string& ssid, const std::string& key);
std::string BuildCameraValueMessage(int value);

// These two share another.
std::string BuildCameraSettingMessage(int request, int subRequest, int value);
/// A pan-tilt command. Kinds 0 and 1 move in the direction `value`, 2 stops. Empty for a kind above 4 or below 0.
std::string BuildCameraControlMessage(int kind, int value);

/// The key by which answers are dispatched, such as "1792#16".
std::string appMessageKey(int request, int subRequest);

/// The networks of a Wi-Fi list answer, in the camera's order. Empty when any part of it is unreadable.
std::optional<std::list<WIFI_NETWORK_ITEM>> readWifiList(std::string_view answer);

} // namespace zr
