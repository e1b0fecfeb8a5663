#include "ViewModes.h"

#include "LiveGrid.h"
#include "PlaybackDesk.h"
#include "Stage.h"
#include "src/core/ZrSettingsHub/PlayerConfig.h"
#include "src/ui/Zerano/models/CoreLog.h"

namespace {

/// The tile's face changes ahead of its status.
void showLoading(VideoManagerPlus& tile) {
    emit tile.signalUIPlayStatusChange(PLAY_STATUS_LOADING, {});
}

} // namespace

void ViewModes::announce(VIDEO_MODE mode, VIEW_TIMELINE_TYPE_E timeline) {
    const bool changed = m_stage.mode.exchange(mode) != mode;
    if (mode == VIDEO_MODE_PLAYBACK) {
        if (m_stage.selectedLive().IsPlaying())
            showLoading(m_stage.playback);
    } else if (changed) {
        for (VideoManagerPlus* tile : m_stage.liveTiles()) {
            if (tile->IsPlaying())
                showLoading(*tile);
        }
    }
    emit m_stage.core.signalVideoModeChange(mode, timeline);
}

bool ViewModes::enter(VIDEO_MODE mode, VIEW_TIMELINE_TYPE_E timeline) {
    kLog.info("CheckAndNotifyUIVideoModeChange,videoMode:{}", +mode);
    if (mode == m_stage.mode)
        return false;
    announce(mode, timeline);
    if (mode == VIDEO_MODE_PLAYBACK)
        showLoading(m_stage.playback);
    return true;
}

bool ViewModes::leavePlayback(bool notify) {
    if (!enter(VIDEO_MODE_LIVE, VIEW_TIMELINE_SERVER))
        return false;
    m_stage.decide("leavePlayback", [this, notify] { m_playback.close(notify); });
    return true;
}

void ViewModes::switchTo(VIDEO_MODE mode, VIEW_TIMELINE_TYPE_E timeline) {
    emit m_stage.core.signalEnableModeSwitch(false);
    // Within playback only the source changes: the user stays on the day chosen.
    const bool keepDay = m_stage.mode == mode;
    announce(mode, timeline);
    m_stage.decide("slotChangeVideoMode", [this, mode, keepDay] {
        if (mode == VIDEO_MODE_PLAYBACK) {
            playBackSelected(keepDay);
        } else {
            m_playback.close(true);
            m_grid.restart();
            emit m_stage.core.signalVideoInfoChange();
        }
        emit m_stage.core.signalEnableModeSwitch(true);
    });
}

void ViewModes::playBackSelected(bool keepDay) {
    const VideoManagerPlus& source = m_stage.selectedLive();
    if (!source.IsPlaying())
        emit m_stage.playback.signalUIPlayStatusChange(PLAY_STATUS_FAILED, zr::kErrorNoDeviceSelected);
    stopLiveTiles();
    if (!source.IsPlaying())
        return;
    if (source.GetDeviceId().isEmpty())
        kLog.critical("deviceID is empty,m_curVideoIndex:{}", source.GetPlayerIndex());
    m_playback.open(source.GetDeviceId(), source.IsFromLanList(),
                    keepDay ? PlaybackDesk::Day::Kept : PlaybackDesk::Day::Today);
}

void ViewModes::playBack(const QString& deviceId) {
    const bool changed = enter(VIDEO_MODE_PLAYBACK, m_stage.current().GetVideoSetting().timelineType);
    m_stage.decide("AttachDeviceToPlayBack", [this, deviceId, changed] {
        const PLAY_STATUS_E status = m_stage.playback.GetPlayStatus();
        if (changed) {
            stopLiveTiles();
        } else if (m_stage.playback.GetDeviceId() == deviceId &&
                   (status == PLAY_STATUS_LOADING || status == PLAY_STATUS_PLAYING)) {
            emit m_stage.core.signalDeviceAlreadyPlayback();
            return;
        }
        m_playback.open(deviceId, false);
    });
}

void ViewModes::stopLiveTiles() {
    m_stage.forEachLiveWithDevice([](VideoManagerPlus& tile) { tile.Stop(true, false); });
}

void ViewModes::setGridSide(int side) {
    if (side < SPLIT_SCREEN_ONE || side > SPLIT_SCREEN_SIXTEEN)
        return;
    m_stage.side = static_cast<SPLIT_SCREEN_MODE>(side);
    int firstFree = 0;
    while (firstFree < side * side && m_stage.live(firstFree)->IsPlaying())
        ++firstFree;
    const int selected = firstFree % (side * side);
    const int previous = m_stage.selected.exchange(selected);
    emit m_stage.core.signalSplitScreenModeChange(m_stage.side);
    emit m_stage.core.signalCurrentVideoChange(previous, selected);
    if (zr::CheckAutoHDSD())
        fitQualityToGrid();
}

/// Small tiles play SD, the hidden ones too; large ones play HD where they can be seen.
void ViewModes::fitQualityToGrid() {
    const bool large = std::cmp_less_equal(+m_stage.side.load(), zr::GetSplitModeToHDSD());
    const VIDEO_QUALITY quality = large ? VIDEO_QUALITY_HD : VIDEO_QUALITY_SD;
    for (int index = 0; index < (large ? m_stage.visibleCount() : zr::kLiveTileCount); ++index) {
        VideoManagerPlus& tile = *m_stage.live(index);
        const PLAY_STATUS_E status = tile.GetPlayStatus();
        const bool showsVideo = status == PLAY_STATUS_PLAYING || status == PLAY_STATUS_BUFFERING;
        // Asked even when the tile seems to have it: a switch that it has queued may not have run yet.
        if (showsVideo && !tile.IsGbDevice())
            tile.SetVideoQuality(quality, false);
    }
}
