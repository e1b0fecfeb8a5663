#pragma once

#include <string_view>

/// The settings that a device-list request asks for. "lightIntensity" is sent twice.
inline constexpr std::string_view kDeviceSettingPaths[] = {
    "profile/general/description",
    "profile/general/fisheyeInstallPos",
    "profile/general/viewTimeline",
    "profile/general/imageType",
    "profile/general/model",
    "profile/general/opticalZoom",
    "profile/general/lightFeature",
    "profile/general/light",
    "profile/general/acoustoOpticFeature",
    "profile/general/acoustoOptic",
    "profile/general/autoTracking",
    "profile/general/timeOSD",
    "profile/general/lightIntensity",
    "profile/general/deviceType",
    "profile/general/HDVideo",
    "profile/general/cameraFocus",
    "profile/general/autoCruise",
    "profile/general/deviceAngle",
    "profile/general/resolution",
    "profile/general/motionTrack",
    "profile/general/lightIntensity",
    "profile/general/zoomRatio",
};

/// The capabilities that a device-list request asks for.
inline constexpr std::string_view kDeviceSupportPaths[] = {
    "profile/general/sdCard",         "profile/general/webSocket",       "profile/general/wifiNetWork",
    "profile/general/fullDuplexTalk", "profile/general/soundDetection",  "profile/general/liveCtrl",
    "profile/general/viewTimeline",   "profile/general/opticalZoom",     "profile/general/p2pthumb",
    "profile/general/lightFeature",   "profile/general/light",           "profile/general/acoustoOpticFeature",
    "profile/general/acoustoOptic",   "profile/general/autoTracking",    "profile/general/newp2p",
    "profile/general/timeOSD",        "profile/general/lightIntensity",  "profile/general/ptzPano",
    "profile/general/sdcardFeature",  "profile/general/velinor",         "profile/general/cameraFocus",
    "profile/general/noPtzPreset",    "profile/general/motionDetection", "profile/general/peopleDetection",
    "profile/general/faceDetection",  "profile/general/resolution",      "profile/general/deviceAngle",
    "profile/general/autoCruise",     "profile/general/motionTrack",
};
