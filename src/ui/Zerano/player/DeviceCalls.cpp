#include "DeviceCalls.h"

#include "PlayerLog.h"
#include "src/net/settings/SettingChanges.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/devices/DeviceDetail.h"
#include "src/ui/Zerano/player/control/HRXPlayerUse.h"
#include "src/ui/Zerano/player/messages/AppMessage.h"
#include "src/ui/Zerano/player/session/HRSessionRegistry.h"

#include <cstdlib>

namespace zr {
namespace {

constexpr std::chrono::seconds kSettingWait{5};

std::shared_ptr<HRFlowRelaySession> sessionOf(const ZR_DEVICE_INFO& device) {
    return HRSessionRegistry::Instance().GetSession(device);
}

std::shared_ptr<HRXWebSocketSession> websocket() {
    return HRSessionRegistry::Instance().GetWebSocketSession();
}

ZrStatus statusOf(bool done) {
    return done ? kStatusOk : kStatusFailed;
}

ZrStatus sendSetting(const std::string& deviceId, const std::string& message) {
    return statusOf(websocket()->sendXmppMessage(deviceId, message, kSettingWait));
}

ZrStatus querySdCard(const std::string& deviceId, SDCARD_INFO& info) {
    const auto device = GetCameraInfo(deviceId);
    if (!device)
        return kStatusFailed;
    TRB::SDCardInfo_t card;
    const bool answered = sessionOf(*device)->getSdCardInfo(card);
    info = {.writable = static_cast<ZrBoolean>(card.status), .freeSize = card.freeBytes, .totalSize = card.totalBytes};
    return statusOf(answered);
}

} // namespace

bool setPtzPostion(const ZR_DEVICE_INFO& device, int action, int direction) {
    if (device.isGbDevice)
        return websocket()->sendPtzControl(device.deviceId, action, direction);
    return sessionOf(device)->sendPtzMessage(device.deviceId, action, direction);
}

bool SendPtzMessageWithGbDevice(const std::string& deviceId, int ptzCtrl, int speed) {
    return websocket()->sendPtzMessageWithGbDevice(deviceId, ptzCtrl, speed);
}

bool setDeviceVideoClarity(const ZR_DEVICE_INFO& device, bool hd) {
    // The service owns the setting of every camera that it knows.
    if (device.fromAp && !device.hasServerInfo)
        return sessionOf(device)->sendHdVideoSetting(device.deviceId, hd);

    kLog.info("Enter ModifyCurrentSettingHDVideo");
    const ZrStatus status = ModifyCurrentSettingSwitch("HDVideo", device.deviceId, device.channelNo,
                                                       accessToken(device), hd, /*byHand=*/false);
    kLog.info("Leave ModifyCurrentSettingHDVideo");
    return status == kStatusOk;
}

ZrStatus GetTimelineSectionList(const ZR_DEVICE_INFO& device, std::int64_t start, std::int64_t end,
                                SdCardTimeline& timeline) {
    TRB::_TCP_OUTTIMELINEPARAM answer;
    const int result = sessionOf(device)->getSdCardSectionList(start, end, answer);
    timeline = {};
    for (const auto& section : answer.sections)
        timeline.sections.push_back({section.startTime, section.endTime});
    for (const auto& event : answer.events) {
        timeline.events.push_back({event.startTime, event.endTime, std::atoi(event.type.c_str())});
    }
    return result;
}

int ReleaseTimelineList(SdCardTimeline* timeline) {
    if (!timeline)
        return 0;
    *timeline = {};
    return 1;
}

ZrStatus GetThumbnail(const ZR_DEVICE_INFO& device, std::vector<std::uint8_t>& image) {
    return statusOf(sessionOf(device)->getThumbnail(image));
}

ZrStatus ReleaseThumbnail(const ZR_DEVICE_INFO& device, std::vector<std::uint8_t>& image) {
    return statusOf(sessionOf(device)->releaseThumbnailBuffer(image) == TRB::kStreamOk);
}

ZrStatus Api_GetSDCardInfo(const std::string& deviceId, SDCARD_INFO* info) {
    kLog.info("===settings===Api_GetSDCardInfo Enter");
    const ZrStatus status = info ? querySdCard(deviceId, *info) : kStatusBadArgument;
    kLog.info("===settings===Api_GetSDCardInfo Out");
    return status;
}

ZrStatus CheckAudioBuffer(const ZR_DEVICE_INFO& device) {
    return statusOf(sessionOf(device)->talk().hasAudioBuffer());
}

ZrStatus InitAudioTalk(const ZR_DEVICE_INFO& device, const ControllerPtr& controller) {
    TRB::AudioOutputHandle output = nullptr;
    if (device.isSupportfullDuplexAudioTalk)
        GetAudioOutputHandle(controller, &output);
    const int codecKind = device.fromAp ? TalkChannel::kG711ALaw : device.audioType;
    return statusOf(sessionOf(device)->talk().initAudioBuffer(codecKind, output));
}

ZrStatus StartAudioTalk(const ZR_DEVICE_INFO& device, const PlayerUsePtr& use, std::function<void()> onMicrophoneLost) {
    if (!use || !IsPlayerValid(GetPlayerController(use)))
        return kStatusFailed;
    if (InitAudioTalk(device, GetPlayerController(use)) != kStatusOk) {
        kLog.error("initAudioBuffer fail");
        return kStatusFailed;
    }
    return statusOf(sessionOf(device)->talk().beginAudioTalking(use->getTalkMode() == TalkMode::Unconfirmed,
                                                                std::move(onMicrophoneLost)));
}

ZrStatus EndAudioTalk(const ZR_DEVICE_INFO& device) {
    const auto session = HRSessionRegistry::Instance().FindSession(HRSessionRegistry::MakeSessionKey(device));
    return statusOf(session && session->talk().endAudioTalking());
}

ZrStatus Api_GetWifiList(const std::string& deviceId) {
    return sendSetting(deviceId, BuildCameraAppMessage(kRequestGet, kSubRequestWifiList));
}

ZrStatus Api_ConnectWifi(const std::string& deviceId, const std::string& bssid, const std::string& encryption,
                         const std::string& ssid, const std::string& key) {
    const ZrStatus status = sendSetting(deviceId, BuildCameraWifiSwitchMessage(bssid, encryption, ssid, key));
    if (status == kStatusOk)
        websocket()->notices().ProcessCameraWifiSwitchCallBack(deviceId, ssid);
    return status;
}

ZrStatus Api_FormatSDCard(const std::string& deviceId) {
    return sendSetting(deviceId, BuildCameraAppMessage(kRequestSet, kSubRequestFormatSdCard));
}

ZrStatus Api_SendCameraMessage(const std::string& deviceId) {
    return sendSetting(deviceId, BuildCameraValueMessage(0));
}

} // namespace zr
