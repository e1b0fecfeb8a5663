#include "PlayerFacade.h"

#include "src/ui/Zerano/player/control/HRXPlayerUse.h"
#include "src/ui/Zerano/player/session/HRSessionRegistry.h"

namespace zr {
namespace {

ZrStatus seek(const ControllerPtr& controller, const std::optional<std::string>& playUrl, std::int64_t position,
              std::int64_t end) {
    if (!controller || end < position)
        return kStatusBadArgument;
    return controller->seekTimeline(playUrl, position, end) ? kStatusOk : kStatusFailed;
}

} // namespace

PlayerUsePtr CreatePlayer(WId window, const ZR_DEVICE_INFO& device, int playerIndex) {
    // The service ignores this for a camera that is not a GB28181 one.
    HRSessionRegistry::Instance().GetWebSocketSession()->sendStartPlayMessage(device.deviceId);
    return std::make_shared<HRXPlayerUse>(window, device, playerIndex);
}

void DestroyPlayer(const PlayerUsePtr& use) {
    if (use)
        use->shutDown();
}

ControllerPtr GetPlayerController(const PlayerUsePtr& use) {
    return use ? ControllerPtr(use, &use->controller()) : nullptr;
}

PlayerUsePtr SetPlayerTimeRange(const PlayerUsePtr& use, int hdSd, int windowKind, std::int64_t start,
                                std::int64_t end) {
    if (use)
        use->setTimeRange({.hdSd = hdSd, .windowKind = windowKind, .startTime = start, .endTime = end});
    return use;
}

void SetPlayerStatusCallback(const ControllerPtr& controller, PlayerStatusHandler handler) {
    if (controller)
        controller->setStatusHandler(std::move(handler));
}

void SetMp4RecordCallback(const ControllerPtr& controller, RecordTimeHandler handler) {
    if (controller)
        controller->setRecordTimeHandler(std::move(handler));
}

bool PrepareLivePlayer(const ControllerPtr& controller) {
    return controller && controller->preparePlayer();
}

bool PreparePlayerWithPath(const ControllerPtr& controller, const std::string& path) {
    return controller && controller->preparePlayerWithPath(path);
}

bool PreparePlayer(const ControllerPtr& controller, const std::string& playUrl, std::int64_t start, std::int64_t end) {
    return controller && controller->preparePlayerPlayBack(playUrl, start, end);
}

ZrStatus Seek(const ControllerPtr& controller, std::int64_t position, std::int64_t end) {
    return seek(controller, std::nullopt, position, end);
}

ZrStatus SeekByUrl(const ControllerPtr& controller, const std::string& playUrl, std::int64_t position,
                   std::int64_t end) {
    return seek(controller, playUrl, position, end);
}

bool Play(const ControllerPtr& controller) {
    return controller && controller->play();
}

bool Pause(const ControllerPtr& controller) {
    return controller && controller->pause();
}

ZrStatus ResumePlay(const ControllerPtr& controller) {
    return !controller || controller->resumePlay() ? kStatusOk : kStatusFailed;
}

ZrStatus Stop(const ControllerPtr& controller) {
    return controller && controller->stop() ? kStatusOk : kStatusFailed;
}

bool ReleasePlayer(const ControllerPtr& controller) {
    if (!IsPlayerValid(controller))
        return false;
    controller->releasePlayer();
    return true;
}

std::int64_t GetPlayPosition(const ControllerPtr& controller) {
    return IsPlayerValid(controller) ? controller->getPlayPosition() : 0;
}

double GetPosition(const ControllerPtr& controller) {
    return controller ? controller->getEnginePosition() : 0;
}

void SetVolume(const ControllerPtr& controller, float volume) {
    if (controller)
        controller->setVolume(volume);
}

void SetPlaybackSpeed(const ControllerPtr& controller, float rate) {
    if (controller)
        controller->setPlaybackSpeed(rate);
}

ZrStatus SendScaleMessageWithDevice(const ControllerPtr& controller, const ZR_DEVICE_INFO& device, float rate) {
    if (!IsPlayerValid(controller))
        return kStatusFailed;
    if (device.isGbDevice) {
        HRSessionRegistry::Instance().GetWebSocketSession()->sendScaleMessageWithGbDevice(device.deviceId, rate);
    }
    controller->setPlaybackSpeed(rate);
    return kStatusOk;
}

bool GetPlayerOpenGLSnapshot(const ControllerPtr& controller, const std::string& filePath, int* engineResult) {
    const auto result = controller ? controller->getPlayerOpenGLSnapshot(filePath) : std::nullopt;
    if (result && engineResult)
        *engineResult = static_cast<int>(*result);
    return result == QM2_OK;
}

int RefreshDisplay(const ControllerPtr& controller) {
    return controller ? controller->refreshDisplay() : -1;
}

bool StartRecord(const ControllerPtr& controller, const std::string& path) {
    return controller && controller->StartRecord(path);
}

bool StopRecord(const ControllerPtr& controller) {
    return controller && controller->StopRecord();
}

void SetDownloadVideoCallback(const ControllerPtr& controller, DownloadProgressHandler handler) {
    if (controller)
        controller->download().setProgressHandler(std::move(handler));
}

void SetDownloadVideoErrorCallback(const ControllerPtr& controller, DownloadErrorHandler handler) {
    if (controller)
        controller->download().setErrorHandler(std::move(handler));
}

bool StartPlayBackDownload(const ControllerPtr& controller, const std::string& path, std::int64_t start,
                           std::int64_t end) {
    return controller && controller->startDownLoadPlayBackVideo(path, start, end);
}

bool StopPlayBackDownload(const ControllerPtr& controller) {
    return controller && controller->stopDownLoad();
}

bool IsPlayerValid(const ControllerPtr& controller) {
    return controller && !controller->isShutDown();
}

bool IsNotLivePlay(const ControllerPtr& controller) {
    return controller && controller->playMode() != PlayMode::Live;
}

ZrStatus CheckNotNull(const void* pointer) {
    return pointer ? kStatusOk : kStatusFailed;
}

bool GetAudioOutputHandle(const ControllerPtr& controller, CQM2AudioOutput** handle) {
    const auto output = controller ? controller->getPlayerAudioOutputHandle() : std::nullopt;
    if (output && handle)
        *handle = *output;
    return output.has_value();
}

int GetPlayerConfig80000014(const ControllerPtr& controller) {
    return controller ? static_cast<int>(controller->getEngineFigure(QM2_CFG_REALTIME_BITRATE)) : 0;
}

int GetPlayerConfig80000015(const ControllerPtr& controller) {
    return controller ? static_cast<int>(controller->getEngineFigure(QM2_CFG_REALTIME_FPS)) : 0;
}

} // namespace zr
