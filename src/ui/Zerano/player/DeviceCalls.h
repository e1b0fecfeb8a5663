#pragma once

// Commands and queries to a camera. Any thread but the GUI thread may call these: they wait for the network.
// A call that needs the device's stream session, or the websocket session, connects it when there is none.

#include "PlayerFacade.h"

#include <cstdint>
#include <string>
#include <vector>

struct SDCARD_INFO {
    ZrBoolean writable = 0;
    ZrInt64 freeSize = 0;
    ZrInt64 totalSize = 0;
};

/// What a camera's SD card holds for a period, in the camera's order.
struct SdCardTimeline {
    std::vector<SPECIFIC_REGION> sections;
    std::vector<SPECIFIC_REGION> events;
};

namespace zr {

// Pan and tilt, and picture quality. True when the command went out.

inline constexpr int kPtzActionMove = 1;
inline constexpr int kPtzActionStop = 2;

/// `direction` is the camera's direction code, -1 with kPtzActionStop.
bool setPtzPostion(const ZR_DEVICE_INFO& device, int action, int direction);
bool SendPtzMessageWithGbDevice(const std::string& deviceId, int ptzCtrl, int speed);
bool setDeviceVideoClarity(const ZR_DEVICE_INFO& device, bool hd);

// Queries that wait for the camera's answer, for up to 10 s (the card's state: 15 s).

/// 0, kStatusFailed without a connection, or the transport's error code.
ZrStatus GetTimelineSectionList(const ZR_DEVICE_INFO& device, std::int64_t start, std::int64_t end,
                                SdCardTimeline& timeline);
/// Frees both lists of a timeline: 1, or 0 for a null one.
int ReleaseTimelineList(SdCardTimeline* timeline);
/// A current picture as an encoded image, which ReleaseThumbnail frees.
ZrStatus GetThumbnail(const ZR_DEVICE_INFO& device, std::vector<std::uint8_t>& image);
/// kStatusFailed without a connection, and the image stays.
ZrStatus ReleaseThumbnail(const ZR_DEVICE_INFO& device, std::vector<std::uint8_t>& image);
/// kStatusBadArgument for a null `info`.
ZrStatus Api_GetSDCardInfo(const std::string& deviceId, SDCARD_INFO* info);

// Two-way talk. Each gives kStatusOk or kStatusFailed.

/// kStatusOk when the device's microphone buffer exists already.
ZrStatus CheckAudioBuffer(const ZR_DEVICE_INFO& device);
ZrStatus InitAudioTalk(const ZR_DEVICE_INFO& device, const ControllerPtr& controller);
/// Creates the buffer when it is missing. After a failure the microphone is off. `onMicrophoneLost` runs on the
/// capture's thread when the microphone or the sound server goes, which ends what the camera hears.
ZrStatus StartAudioTalk(const ZR_DEVICE_INFO& device, const PlayerUsePtr& use,
                        std::function<void()> onMicrophoneLost = {});
ZrStatus EndAudioTalk(const ZR_DEVICE_INFO& device);

// Settings. kStatusOk when the request went out; the answer reaches the listeners of CameraNotices.h.

ZrStatus Api_GetWifiList(const std::string& deviceId);
/// Once the request is out, tells the Wi-Fi switch listeners on the calling thread.
ZrStatus Api_ConnectWifi(const std::string& deviceId, const std::string& bssid, const std::string& encryption,
                         const std::string& ssid, const std::string& key);
ZrStatus Api_FormatSDCard(const std::string& deviceId);
ZrStatus Api_SendCameraMessage(const std::string& deviceId);

} // namespace zr
