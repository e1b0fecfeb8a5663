/*
 * Carries out the settings a user changes on a playing tile: sound, speed, quality, timeline and
 * camera movement. Each setter first makes sure that the tile has a device, then calls the player
 * or the device, and records the new value in the tile's VIDEO_SETTING. For speed and quality the
 * value is recorded only after the call succeeded, so the setting keeps telling what is in force.
 */
#include "TileControls.h"

#include "Tile.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/player/DeviceCalls.h"

#include <array>

namespace {

/// By VIDEO_SPEED.
constexpr std::array kPlaybackSpeeds{0.25F, 0.5F, 1.0F, 2.0F, 4.0F};

constexpr int kPtzNoDirection = -1;
/// The camera's codes, by PTZ_DIRECTION.
constexpr std::array kPtzDirectionMap{1, 5, 3, 7, 2, 8, 4, 6, kPtzNoDirection};

} // namespace

// Muting sends volume 0 to the player but leaves the stored volume alone, so unmuting brings back
// the old loudness.
void TileControls::setMute(bool mute) {
    if (!m_tile.hasDeviceFor("SetMute"))
        return;
    TILE_LOG(info, m_tile, "SetMute MuteFlag:{:d}", mute);
    m_tile.traced("zr::SetVolume", [&] {
        zr::SetVolume(m_tile.controller(), mute ? 0.0F : static_cast<float>(m_tile.setting().volume));
    });
    m_tile.set(&VIDEO_SETTING::isMute, mute);
    emit m_tile.owner.signalUIMuteChange(mute);
}

void TileControls::setVolume(int volume) {
    if (!m_tile.hasDeviceFor("SetVolume"))
        return;
    TILE_LOG(info, m_tile, "SetVolume,volume:{}", volume);
    // Stored before setMute(), which reads it back to send it. Setting 30 on a muted tile
    // therefore also unmutes it.
    m_tile.set(&VIDEO_SETTING::volume, volume);
    setMute(false);
}

void TileControls::setSpeed(VIDEO_SPEED speed) {
    const zr::ControllerPtr controller = m_tile.controller();
    const auto step = static_cast<size_t>(speed);
    // The enum serves as an index: step 3 plays at 2.0. A negative value turns into a huge size_t
    // and is refused by the same test.
    if (!m_tile.hasDeviceFor("SetPlaybackSpeed") || !controller || step >= kPlaybackSpeeds.size())
        return;
    TILE_LOG(info, m_tile, "SetPlaybackSpeed:{}", step);
    const ZR_DEVICE_INFO device = m_tile.device();
    const ZrStatus status = m_tile.traced("zr::SendScaleMessageWithDevice", [&] {
        return zr::SendScaleMessageWithDevice(controller, device, kPlaybackSpeeds[step]);
    });
    if (status == zr::kStatusOk)
        m_tile.set(&VIDEO_SETTING::videoSpeed, speed);
    else
        TILE_LOG(error, m_tile, "SendScaleMessageWithGbDevice fail,deviceId:{},videoSpeed:{}", device.deviceId, step);
}

void TileControls::setQuality(VIDEO_QUALITY quality) {
    if (!m_tile.hasDeviceFor("SetVideoQuality"))
        return;
    // Each change of the grid asks every tile for its quality; the service hears only what changes its setting.
    if (quality != m_wantedQuality || quality == m_tile.setting().videoQuality)
        return;
    const ZR_DEVICE_INFO device = m_tile.device();
    const bool hd = quality == VIDEO_QUALITY_HD;
    if (!m_tile.traced("zr::setDeviceVideoClarity", [&] { return zr::setDeviceVideoClarity(device, hd); })) {
        TILE_LOG(info, m_tile, "zr::setDeviceVideoClarity fail");
        return;
    }
    m_tile.set(&VIDEO_SETTING::videoQuality, quality);
    // The cache is kept in step, since a tile from the LAN list takes its quality from there when
    // it is attached.
    zr::SetCameraVideoClarity(device.deviceId, hd);
}

void TileControls::setTimeline(VIEW_TIMELINE_TYPE_E type) {
    if (m_tile.hasDeviceFor("SetVideoTimeLine"))
        m_tile.set(&VIDEO_SETTING::timelineType, type);
}

void TileControls::changePtz(PTZ_DIRECTION direction, bool pressed) {
    const auto sector = static_cast<size_t>(direction);
    if (!m_tile.hasDeviceFor("ChangePtz") || sector >= kPtzDirectionMap.size())
        return;
    TILE_LOG(info, m_tile, "ChangePtz,Direction:{},Pressed:{}", sector, pressed);
    const ZR_DEVICE_INFO device = m_tile.device();
    const int action = pressed ? zr::kPtzActionMove : zr::kPtzActionStop;
    // A release sends the stop action with no direction, whichever direction was pressed. Pressing
    // direction 2 sends code 3.
    const int code = pressed ? kPtzDirectionMap[sector] : kPtzNoDirection;
    if (!m_tile.traced("zr::setPtzPostion", [&] { return zr::setPtzPostion(device, action, code); }))
        TILE_LOG(error, m_tile, "zr::setPtzPostion failed,deviceId:{},direction:{}", device.deviceId, code);
}

void TileControls::refreshDisplay() {
    // Here 1 means success, unlike the ZrStatus calls, where success is kStatusOk.
    if (m_tile.traced("zr::RefreshDisplay", [&] { return zr::RefreshDisplay(m_tile.controller()); }) != 1)
        TILE_LOG(error, m_tile, "zr::RefreshDisplay fail");
}
