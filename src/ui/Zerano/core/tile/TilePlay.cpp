/*
 * Runs the play of one tile, with `playStatus` as its state: attaching leads through LOADING to
 * READY, playing or seeking creates a player, and releasing the device ends the play. Commands
 * only start things; the outcome comes back as player reports, which are posted to the tile's
 * queue and sorted by handlePlayerStatus(). `m_isPlayback` tells a recording from live play, and
 * `m_playerSerial` keeps out reports of a player already destroyed. announce() both stores a
 * status and signals it, whereas a plain set stores it silently, so after a failure followed by a
 * quiet stop the interface still shows the failure while the tile is READY.
 */
#include "TilePlay.h"

#include "DeviceCheck.h"
#include "Tile.h"
#include "TileActivities.h"
#include "src/core/ZrSettingsHub/PlayerConfig.h"
#include "src/ui/Zerano/core/support/PictureFiles.h"
#include "src/ui/Zerano/devices/CameraInfo.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace {

constexpr int kPlayWindowHd = 1;
constexpr int kPlayWindowKind = 0;

std::string printed(const ZR_DEVICE_INFO& device) {
    std::ostringstream text;
    text << device;
    return text.str();
}

constexpr int kMessageTooManyViewers = 12897;
constexpr int kMessageBufferingBegins = 32780;
constexpr int kMessageBufferingEnds = 32781;

/// An engine message that fails a play is shown as this plus its value.
constexpr ZrStatus kEngineMessageBase = 0x7E000000;
/// A retry is shown as its channel times this, plus 1 when the channel changed.
constexpr int kRetryChannelFactor = 0x10000;

// With `stopsPlayer` the player is destroyed once the failure is shown. Without it the player
// lives on, and its later reports are still handled.
struct FailingMessage {
    int value;
    bool stopsPlayer;
};
constexpr std::array<FailingMessage, 4> kRetryErrorCodes{
    {{20491, true}, {32771, true}, {100011, false}, {100017, false}}};

} // namespace

TilePlay::TilePlay(Tile& tile, TileActivities& activities)
    : m_tile(tile), m_activities(activities), m_ticker(tile, [this] {
          // The order matters: finish() signals FINISHED, then the quiet stop destroys the player
          // and sets READY without a signal. The other way round, the tile would be left in
          // FINISHED.
          finish();
          stop(false);
      }) {}

ZrStatus TilePlay::attach(const std::string& deviceId, bool isLive, const std::string& sessionSuffix) {
    // The tile never shows as free on the way from one device to the next: a seek asked for meanwhile, as when an
    // event clip has just been chosen, would otherwise be dropped as one of a tile without a device.
    release(true, PLAY_STATUS_LOADING);
    m_tile.announce(PLAY_STATUS_LOADING);
    TILE_LOG(info, m_tile, "_AttachDeviceInternal start");
    // Kept in a member because check() passes it on, now and at each later retry.
    m_sessionSuffix = sessionSuffix;
    m_isLiveTile = isLive;
    const ZrStatus status = check(deviceId, isLive);
    TILE_LOG(info, m_tile, "_AttachDeviceInternal,DevInfo:{}", printed(m_tile.device()));
    if (status == zr::kStatusOk) {
        // Set without a signal. On failure there is nothing to do here, as check() has already
        // announced FAILED.
        m_tile.set(&VIDEO_SETTING::playStatus, PLAY_STATUS_READY);
        // Only a live tile alone on the screen starts with sound. A playback starts muted until
        // setRange() clears the flag.
        m_tile.set(&VIDEO_SETTING::isMute, !isLive || m_tile.context.GetCurrentSplitScreenMode() != SPLIT_SCREEN_ONE);
    }
    return status;
}

// A failure is announced here through fail(), so callers only have to return.
ZrStatus TilePlay::check(const std::string& deviceId, bool checkOnline) {
    const ZrStatus status = zr::checkDeviceInfoAndStatus(m_tile, deviceId, m_sessionSuffix, checkOnline);
    if (status != zr::kStatusOk) {
        TILE_LOG(warn, m_tile, "_CheckDeviceInfoAndStatus not success:device id:{},status:{}", deviceId, status);
        fail(status);
    }
    return status;
}

// On a tile that is already free release() does nothing, but with `notify` NONE is still
// signalled.
void TilePlay::detach(bool notify, bool announceGbThumbnail) {
    release(announceGbThumbnail, PLAY_STATUS_NONE, notify);
    if (notify)
        m_tile.announce(PLAY_STATUS_NONE);
}

void TilePlay::release(bool announceGbThumbnail, PLAY_STATUS_E left, bool notify) {
    if (m_tile.status() == PLAY_STATUS_NONE)
        return;
    m_tile.traced("Detach device", [&] {
        // The picture has to come first: it needs the player that stop() destroys, and the PLAYING
        // status and `m_isPlayback` that are reset below.
        keepLastPicture(announceGbThumbnail);
        stop(notify);
        m_isPlayback = false;
        m_ticker.setEnd(0);
        // Device, settings and position start afresh, while the window, the LAN flag and the
        // timeline type stay with the tile. `left` is written in the same step as the reset, so no
        // other thread sees the default status in between.
        m_tile.data.with([left](TileData& data) {
            data.device = {};
            data.setting = {};
            data.setting.playStatus = left;
            data.position = 0;
        });
    });
}

/// A GB28181 device cannot be asked for a thumbnail, so the lists show the last picture seen of it.
void TilePlay::keepLastPicture(bool announce) {
    const ZR_DEVICE_INFO device = m_tile.device();
    // Only a live picture will do: one from a recording would show the past, and a tile that is
    // not playing has no current picture.
    if (m_isPlayback || m_tile.status() != PLAY_STATUS_PLAYING || !device.isGbDevice)
        return;
    m_activities.snapshot(zr::thumbnailFile(device.deviceId));
    if (announce)
        emit m_tile.owner.signalAddGbDeviceThumbnail(QString::fromStdString(device.deviceId));
}

// retry() passes false because it has just made the same check itself.
void TilePlay::play(bool checkDevice) {
    if (!m_tile.hasDeviceFor("Play"))
        return;
    if (checkDevice && check(m_tile.device().deviceId, true) != zr::kStatusOk)
        return;
    stop(false);
    createPlayer();
    // Lets the first rendering start of the new player choose the quality once.
    m_qualityChosen = false;
    // Success means only that the player has accepted the work. PLAYING is announced later, by
    // onRenderingStart().
    if (m_tile.traced("PreparePlayer", [&] { return zr::PrepareLivePlayer(m_tile.controller()); })) {
        m_tile.announce(PLAY_STATUS_LOADING);
        return;
    }
    TILE_LOG(error, m_tile, "PreparePlayer fail,ret:0");
    destroyPlayer();
    fail(zr::kErrorLiveFailed);
}

// NONE and READY have no play to end. FAILED and FINISHED do pass, so a player that fail() or
// finish() left behind is destroyed here.
void TilePlay::stop(bool notify) {
    if (m_tile.status() == PLAY_STATUS_NONE || m_tile.status() == PLAY_STATUS_READY)
        return;
    m_tile.traced("VideoManagerPlus Stop", [&] {
        // The recording, the talk and the download are ended through the player's controller, so
        // they must stop before the player goes.
        stopAllOperations();
        m_tile.set(&VIDEO_SETTING::playStatus, PLAY_STATUS_READY);
        destroyPlayer();
        if (notify)
            emit m_tile.owner.signalUIPlayStatusChange(PLAY_STATUS_READY, {});
    });
}

void TilePlay::retry() {
    // For a playback the online check is left out here, as seek() asks sourceIsOnline() itself and
    // a cloud recording plays without the camera.
    if (!m_tile.hasDeviceFor("RetryPlay") || check(m_tile.device().deviceId, m_isLiveTile) != zr::kStatusOk)
        return;
    if (m_isLiveTile)
        play(false);
    else if (const ZrInt64 position = m_tile.get(&TileData::position); position != 0)
        seek(position, true);
    else
        emit m_tile.owner.signalRetryWithoutPosition();
}

void TilePlay::createPlayer() {
    destroyPlayer();
    const TileData data = m_tile.data.get();
    m_tile.set(&TileData::player,
               m_tile.traced("CreatePlayer", [&] { return zr::CreatePlayer(data.window, data.device, m_tile.index); }));
    // The callback only posts to the queue, and the serial is compared when the task runs. If
    // player 3 is destroyed while its report waits, the serial has become 4 and the report is
    // dropped.
    zr::SetPlayerStatusCallback(m_tile.controller(), [this, serial = m_playerSerial](int kind, int status, int value) {
        m_tile.queue.post([=, this] {
            if (serial == m_playerSerial)
                handlePlayerStatus(kind, status, value);
        });
    });
}

void TilePlay::destroyPlayer() {
    // The player is taken out of the shared data first, so nobody can fetch it from there while it
    // is destroyed, and a second call finds nothing to do. The destruction itself, which may
    // block, runs outside the access to the data.
    const zr::PlayerUsePtr player = m_tile.data.with([](TileData& data) { return std::exchange(data.player, {}); });
    if (!player)
        return;
    ++m_playerSerial;
    m_tile.traced("DestroyPlayer", [&] { zr::DestroyPlayer(player); });
}

void TilePlay::stopAllOperations() {
    m_ticker.stop();
    m_activities.stopAll();
}

// The player is left alone here; a caller that wants it gone calls stop() or destroyPlayer() as
// well.
void TilePlay::fail(ZrStatus reason) {
    stopAllOperations();
    m_tile.announce(PLAY_STATUS_FAILED, reason);
}

void TilePlay::finish() {
    stopAllOperations();
    m_tile.announce(PLAY_STATUS_FINISHED);
}

// `start` is only logged. The end is kept by the ticker, from where each seek passes it to the
// player.
void TilePlay::setRange(ZrInt64 start, ZrInt64 end) {
    TILE_LOG(info, m_tile, "SetPlaybackInfo,StartTime:{},EndTime:{}", start, end);
    m_ticker.setEnd(end);
    m_tile.set(&VIDEO_SETTING::isMute, false);
}

void TilePlay::seek(ZrInt64 time, bool inRecord) {
    if (!m_tile.hasDeviceFor("Seek"))
        return;
    m_ticker.seek(time);
    m_tile.announce(PLAY_STATUS_LOADING);
    if (!sourceIsOnline()) {
        TILE_LOG(info, m_tile, "Device is offline:device id:{}", m_tile.device().deviceId);
        fail(zr::kErrorDeviceOffline);
        return;
    }
    // Kept even if the seek fails below, so that retry() can try the same place again.
    m_tile.set(&TileData::position, time);
    if (!inRecord || time == 0) {
        // The player is stopped but not destroyed, so a later seek of the same playback can go on
        // using it.
        zr::Stop(m_tile.controller());
        fail(zr::kErrorNoRecording);
        return;
    }

    TILE_LOG(info, m_tile, "Seek,startTime:{},endTime:{}", time, m_ticker.end());
    const ZrStatus status = m_tile.device().isGbDevice ? seekGbDevice(time) : seekOwnDevice(time);
    if (status != zr::kStatusOk) {
        TILE_LOG(error, m_tile, "Seek fail");
        fail(status);
        return;
    }
    // Set only after success. If the first seek fails this stays false, and the next one creates a
    // new player instead of seeking in the old.
    m_isPlayback = true;
}

// With the position at 0, retry() does not seek but emits signalRetryWithoutPosition().
void TilePlay::failWithoutPosition(ZrStatus reason) {
    m_ticker.seek(0);
    m_tile.set(&TileData::position, ZrInt64(0));
    zr::Stop(m_tile.controller());
    fail(reason);
}

/// Only the cloud recordings of the service's own cameras can be played without the camera.
bool TilePlay::sourceIsOnline() const {
    const TileData data = m_tile.data.get();
    if (data.timelineType == VIEW_TIMELINE_SERVER && !data.device.isGbDevice)
        return true;
    return data.fromLanList ? zr::GetLanCameraOnline(data.device.deviceId) : zr::IsCameraOnline(data.device.deviceId);
}

ZrStatus TilePlay::seekGbDevice(ZrInt64 time) {
    // Must be read before createPlayer(), which gives the tile a controller in any case. A running
    // playback is moved with Seek; a new player has to be prepared with the range instead. A live
    // player does not count as running and is replaced.
    const bool running = m_isPlayback && m_tile.controller();
    if (!running)
        createPlayer();
    const ZrInt64 end = m_ticker.end();
    zr::SetPlayerTimeRange(m_tile.get(&TileData::player), kPlayWindowHd, kPlayWindowKind, time, end);
    const zr::ControllerPtr controller = m_tile.controller();
    if (running) {
        const ZrStatus status = m_tile.traced("zr::Seek", [&] { return zr::Seek(controller, time, end); });
        return status == zr::kStatusOk ? status : zr::kErrorLiveFailed;
    }
    const bool prepared =
        m_tile.traced("zr::PreparePlayer", [&] { return zr::PreparePlayer(controller, {}, time, end); });
    return prepared ? zr::kStatusOk : zr::kErrorPlaybackFailed;
}

ZrStatus TilePlay::seekOwnDevice(ZrInt64 time) {
    if (!m_isPlayback || !m_tile.controller())
        createPlayer();
    // The address is filled only for the server timeline; any other timeline leaves it empty. The
    // same call serves a new player and a running one.
    const bool fromCloud = m_tile.get(&TileData::timelineType) == VIEW_TIMELINE_SERVER;
    const std::string url = fromCloud ? "https://" + m_tile.device().did : std::string();
    return m_tile.traced("zr::SeekByUrl",
                         [&] { return zr::SeekByUrl(m_tile.controller(), url, time, m_ticker.end()); });
}

void TilePlay::pause() {
    // If the player does not take the pause, the ticker runs on and the status stays as it was.
    if (!m_tile.traced("Pause", [&] { return zr::Pause(m_tile.controller()); }))
        return;
    m_ticker.stop();
    m_tile.announce(PLAY_STATUS_PAUSED);
}

void TilePlay::resume() {
    const zr::ControllerPtr controller = m_tile.controller();
    if (!controller || !zr::isBusy(m_tile.status()))
        return;
    if (m_tile.traced("Play", [&] { return zr::ResumePlay(controller); }) != zr::kStatusOk)
        return;
    m_tile.announce(PLAY_STATUS_PLAYING);
    m_ticker.start();
}

// How a tile takes what its player reports.

void TilePlay::handlePlayerStatus(int kind, int status, int value) {
    struct Handler {
        int status;
        const char* name;
        void (TilePlay::*handle)(int value);
    };
    // An entry with a null handler is only logged. The player's own "playing" report is one of
    // these, as PLAYING is announced when rendering starts.
    static constexpr Handler kPlayerStatusHandlers[] = {
        {kPlayerStatusPlaying, "_HandlePlayerStatusPlayCallBack", nullptr},
        {kPlayerStatusPaused, "_HandlePlayerStatusPauseCallBack", nullptr},
        {kPlayerStatusStopped, "_HandlePlayerStatusStopCallBack", &TilePlay::onStopped},
        {kPlayerStatusReady, "_HandlePlayerStatusReadyCallBack", &TilePlay::onReady},
        {kPlayerStatusRenderingStart, "_HandlePlayerStatusRenderingStart", &TilePlay::onRenderingStart},
        {kPlayerStatusMessage, "_HandlePlayerStatusMessage", &TilePlay::onMessage},
        {kPlayerStatusBuffering, "_HandlePlayerStatusBuffering", &TilePlay::onBuffering},
        {kPlayerStatusStopping, "_HandlePlayerStatusStopping", nullptr},
    };

    if (kind == kPlayerStateRetry) {
        TILE_LOG(info, m_tile, "_HandlePlayerStatusRetryPlay,statusCode:{}", status);
        // For a retry, `status` carries the channel: channel 2 with value 1 is shown as 2 *
        // 0x10000 + 1 = 0x20001.
        m_tile.announce(PLAY_STATUS_RETRYING, status * kRetryChannelFactor + value);
        return;
    }
    const auto* handler = std::ranges::find(kPlayerStatusHandlers, status, &Handler::status);
    if (handler == std::end(kPlayerStatusHandlers))
        return;
    TILE_LOG(info, m_tile, "{},statusCode:{},code:{:#x}", handler->name, status, value);
    if (handler->handle)
        (this->*handler->handle)(value);
}

void TilePlay::onStopped(int reason) {
    m_ticker.stop();
    // Comes before finish() or fail(), whose own clean-up then finds the recording and the talk
    // already ended and does not stop them twice. A stop with reason 0 goes no further than this
    // and announces no status.
    m_activities.playerStopped();
    if (reason == kStopSourceCompleted) {
        TILE_LOG(info, m_tile, "play completed,code:{}", reason);
        finish();
    } else if (reason != 0) {
        TILE_LOG(info, m_tile, "play stop error,code:{}", reason);
        fail(m_isPlayback ? zr::kErrorPlaybackFailed : zr::kErrorLiveFailed);
        stop(false);
    }
}

// A playback gets sound however many tiles are shown; a live tile only when it is alone.
void TilePlay::onReady(int) {
    const bool aloneOnScreen = m_isPlayback || m_tile.context.GetCurrentSplitScreenMode() == SPLIT_SCREEN_ONE;
    m_tile.owner.SetMute(!aloneOnScreen, true);
}

void TilePlay::onRenderingStart(int) {
    if (m_isPlayback) {
        m_ticker.start();
        // At once: queued, the speed read here would undo a choice queued meanwhile.
        m_tile.owner.SetPlaybackSpeed(m_tile.setting().videoSpeed, true);
    } else if (zr::CheckAutoHDSD() && !std::exchange(m_qualityChosen, true)) {
        // The plus turns the enum into an integer, which std::cmp_less_equal requires, and that
        // function compares correctly even if the signs of the two types differ. With a limit of
        // 4, mode value 4 gives HD and 9 gives SD.
        const bool tilesAreLarge =
            std::cmp_less_equal(+m_tile.context.GetCurrentSplitScreenMode(), zr::GetSplitModeToHDSD());
        m_tile.owner.SetVideoQuality(tilesAreLarge ? VIDEO_QUALITY_HD : VIDEO_QUALITY_SD, false);
    }
    m_tile.announce(PLAY_STATUS_PLAYING);
}

void TilePlay::onMessage(int message) {
    if (message == kMessageTooManyViewers)
        TILE_LOG(info, m_tile, "Device reach max client,device id:{}", m_tile.device().deviceId);
    else if (message == kMessageBufferingBegins)
        m_tile.announce(PLAY_STATUS_BUFFERING);
    else if (message == kMessageBufferingEnds)
        m_tile.announce(PLAY_STATUS_PLAYING);

    // The three messages handled above are not in this table, so too many viewers is logged
    // without failing the play.
    const auto* failure = std::ranges::find(kRetryErrorCodes, message, &FailingMessage::value);
    if (failure == kRetryErrorCodes.end())
        return;
    // Message 20491 is 0x500B and is shown as 0x7E00500B.
    fail(kEngineMessageBase + message);
    if (failure->stopsPlayer)
        stop(false);
}

void TilePlay::onBuffering(int percent) {
    const PLAY_STATUS_E status = percent == kBufferingEnds ? PLAY_STATUS_PLAYING : PLAY_STATUS_BUFFERING;
    // Progress comes in many steps, but only a change of status is signalled: a run of reports
    // short of the end announces BUFFERING once.
    if (status == m_tile.status())
        return;
    if (status == PLAY_STATUS_BUFFERING)
        m_ticker.stop();
    else if (m_isPlayback)
        m_ticker.start();
    m_tile.announce(status);
}
