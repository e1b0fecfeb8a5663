#include "NoticeRouter.h"

#include "Stage.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/models/CoreLog.h"
#include "src/ui/Zerano/player/CameraNotices.h"
#include "src/ui/Zerano/player/PlayerSdk.h"

namespace {

void interrupt(VideoManagerPlus& tile, ZrStatus reason) {
    tile.Stop(false, true);
    tile.SetPlayStatus(PLAY_STATUS_FAILED, reason);
}

} // namespace

void NoticeRouter::subscribe() {
    zr::AddCameraActionCallBack(
        m_gate.guard([this](const std::string& id, int action) { _OnCameraAction(id, action); }));
    zr::AddDeviceStatusCallBack(
        m_gate.guard([this](const std::string& id, int status) { _OnDeviceStatus(id, status); }));
}

void NoticeRouter::_OnCameraAction(const std::string& deviceId, int action) {
    kLog.info("action:{},deviceId:{}", action, deviceId);
    const QString id = QString::fromStdString(deviceId);
    switch (action) {
    case kCameraActionDelete:
        zr::UpdateCameraRemove(deviceId);
        _ProcessCameraUnusual(id, zr::kErrorDeviceDeleted);
        break;
    case kCameraActionOnline:
        zr::UpdateCameraOnlineInfo(deviceId, true);
        _ProcessCameraReplay(id, true);
        break;
    case kCameraActionOffline:
        zr::UpdateCameraOnlineInfo(deviceId, false);
        _ProcessCameraUnusual(id, zr::kErrorDeviceOffline);
        break;
    default: break;
    }
}

void NoticeRouter::_OnDeviceStatus(const std::string& deviceId, int status) {
    zr::UpdateCameraStatus(deviceId, status);
    if (status == kDeviceStateOn)
        _ProcessCameraReplay(QString::fromStdString(deviceId), false);
    else
        _ProcessCameraUnusual(QString::fromStdString(deviceId), zr::kErrorDeviceSwitchedOff);
}

void NoticeRouter::_ProcessCameraUnusual(const QString& deviceId, ZrStatus reason) {
    m_stage.decide("_ProcessCameraUnusual", [this, deviceId, reason] {
        const bool deleted = reason == zr::kErrorDeviceDeleted;
        if (const auto index = m_stage.placeOf(deviceId); deleted && index)
            m_stage.live(*index)->SetDeviceDeleted(true);

        // Recordings outlast a switch-off, and those in the cloud the camera's connection too.
        VideoManagerPlus* tile = tileShowing(deviceId);
        if (tile && !tile->IsFromLanList() &&
            (!playsRecordings(*tile) || deleted || (reason == zr::kErrorDeviceOffline && playsFromSdCard(*tile))))
            interrupt(*tile, reason);

        if (deleted) {
            zr::DisconnectSession(deviceId.toStdString() + "_");
            zr::DisconnectSession(deviceId.toStdString() + "_" + Stage::kSecondViewSuffix);
        }
    });
}

void NoticeRouter::_ProcessCameraReplay(const QString& deviceId, bool cameBackOnline) {
    m_stage.decide("_ProcessCameraReplay", [this, deviceId, cameBackOnline] {
        // The service also tells a client that comes back after an outage where every camera stands; only a tile
        // that has stopped, after a failure, needs a new start.
        VideoManagerPlus* tile = tileShowing(deviceId);
        const PLAY_STATUS_E status = tile ? tile->GetPlayStatus() : PLAY_STATUS_NONE;
        if (tile && !tile->IsFromLanList() && (status == PLAY_STATUS_READY || status == PLAY_STATUS_FAILED) &&
            (!playsRecordings(*tile) || (cameBackOnline && playsFromSdCard(*tile))))
            tile->RetryPlay(false);
    });
}

void NoticeRouter::lanCamerasOffline(const QStringList& deviceIds) {
    m_stage.decide("HandleLanCameraOffline", [this, deviceIds] {
        for (const QString& deviceId : deviceIds) {
            if (VideoManagerPlus* tile = tileShowing(deviceId); tile && tile->IsFromLanList())
                interrupt(*tile, zr::kErrorLanDeviceOffline);
        }
    });
}

void NoticeRouter::lanAddressChanged(const QString& deviceId) {
    m_stage.decide("slotLanDeviceIPChange", [this, deviceId] {
        if (VideoManagerPlus* tile = tileShowing(deviceId); tile && (!playsRecordings(*tile) || playsFromSdCard(*tile)))
            tile->RetryPlay(true);
    });
}

VideoManagerPlus* NoticeRouter::tileShowing(const QString& deviceId) const {
    if (m_stage.mode == VIDEO_MODE_PLAYBACK)
        return m_stage.playback.IsPlaying() && m_stage.playback.GetDeviceId() == deviceId ? &m_stage.playback : nullptr;
    const std::optional<int> index = m_stage.placeOf(deviceId);
    return index ? m_stage.live(*index) : nullptr;
}

bool NoticeRouter::playsRecordings(const VideoManagerPlus& tile) const {
    return &tile == &m_stage.playback;
}

bool NoticeRouter::playsFromSdCard(const VideoManagerPlus& tile) const {
    return playsRecordings(tile) && tile.GetTimeLineType() == VIEW_TIMELINE_SDCARD;
}
