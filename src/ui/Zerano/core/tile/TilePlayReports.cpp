// How a tile takes what its player reports.

#include "Tile.h"
#include "TileActivities.h"
#include "TilePlay.h"
#include "src/core/ZrSettingsHub/PlayerConfig.h"

#include <algorithm>
#include <array>

namespace {

// This message is only logged: it is not in kRetryErrorCodes, so the play goes on.
constexpr int kMessageTooManyViewers = 12897;
constexpr int kMessageBufferingBegins = 32780;
constexpr int kMessageBufferingEnds = 32781;

/// An engine message that fails a play is shown as this plus its value.
constexpr ZrStatus kEngineMessageBase = 0x7E000000;
/// A retry is shown as its channel times this, plus 1 when the channel changed.
constexpr int kRetryChannelFactor = 0x10000;

struct FailingMessage {
    int value;
    bool stopsPlayer;
};
constexpr std::array<FailingMessage, 4> kRetryErrorCodes{
    {{20491, true}, {32771, true}, {100011, false}, {100017, false}}};

} // namespace

// Finds the status in a table and calls the member function listed there. Retries are told apart
// by `kind` and leave first, because for them `status` carries the channel.
void TilePlay::handlePlayerStatus(int kind, int status, int value) {
    struct Handler {
        int status;
        const char* name;
        void (TilePlay::*handle)(int value);
    };
    // A null handler means that the status is logged and nothing more; a status missing from the
    // table is dropped without a log line.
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
        // Channel 2 with a change gives 2 * 0x10000 + 1 = 131073, so one number carries both
        // parts.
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

// The ticker stops first, so that no position is reported once the play is over. A reason of 0
// that is not completion neither finishes nor fails the tile.
void TilePlay::onStopped(int reason) {
    m_ticker.stop();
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

// A live tile in a grid is muted, a playback or a single tile is not. The call waits, so the mute
// is settled before this handler returns.
void TilePlay::onReady(int) {
    const bool aloneOnScreen = m_isPlayback || m_tile.context.GetCurrentSplitScreenMode() == SPLIT_SCREEN_ONE;
    m_tile.owner.SetMute(!aloneOnScreen, true);
}

// Speed and quality are queued without waiting, so they run after PLAYING has been announced here.
void TilePlay::onRenderingStart(int) {
    if (m_isPlayback) {
        m_ticker.start();
        m_tile.owner.SetPlaybackSpeed(m_tile.setting().videoSpeed, false);
    } else if (zr::CheckAutoHDSD() && !std::exchange(m_qualityChosen, true)) {
        // Once the flag is set, later pictures keep the quality they find. If the limit were 4, a
        // mode of 4 would choose HD and a mode of 9 SD.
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

    const auto* failure = std::ranges::find(kRetryErrorCodes, message, &FailingMessage::value);
    if (failure == kRetryErrorCodes.end())
        return;
    // Message 20491 is 0x500B, so it is shown as 0x7E00500B.
    fail(kEngineMessageBase + message);
    if (failure->stopsPlayer)
        stop(false);
}

// Repeated reports of the same state are dropped: two values in a row other than kBufferingEnds
// announce BUFFERING once. The ticker rests meanwhile, and only a playback starts it again.
void TilePlay::onBuffering(int percent) {
    const PLAY_STATUS_E status = percent == kBufferingEnds ? PLAY_STATUS_PLAYING : PLAY_STATUS_BUFFERING;
    if (status == m_tile.status())
        return;
    if (status == PLAY_STATUS_BUFFERING)
        m_ticker.stop();
    else if (m_isPlayback)
        m_ticker.start();
    m_tile.announce(status);
}
