#include "SoloControls.h"

#include "Stage.h"

#include <algorithm>

void SoloControls::muteAllBut(const VideoManagerPlus& soloist) {
    for (VideoManagerPlus* tile : m_stage.liveTiles()) {
        if (tile != &soloist && !tile->IsMute())
            tile->SetMute(true, true);
    }
}

void SoloControls::setVolume(int volume) {
    m_requests.post([this, &tile = m_stage.current(), volume] {
        muteAllBut(tile);
        tile.SetVolume(volume, true);
    });
}

void SoloControls::setMute(int playerIndex, bool mute) {
    const bool eventClip = playerIndex == zr::kEventListPlayerIndex;
    VideoManagerPlus* tile = eventClip                             ? &m_stage.eventList
                             : m_stage.mode == VIDEO_MODE_PLAYBACK ? &m_stage.playback
                                                                   : m_stage.live(playerIndex);
    if (!tile)
        return;
    m_requests.post([this, tile, eventClip, mute] {
        if (eventClip || !mute)
            muteAllBut(*tile);
        tile->SetMute(mute, true);
    });
}

void SoloControls::talk(bool start) {
    m_requests.post([this, &tile = m_stage.current(), start] {
        if (!start) {
            tile.StopTalk(true);
            return;
        }
        for (VideoManagerPlus* other : m_stage.liveTiles()) {
            if (other->IsTalking())
                other->StopTalk(true);
        }
        tile.StartTalk(true);
    });
}

void SoloControls::record(bool start) {
    m_requests.post([this, &tile = m_stage.current(), start] {
        if (!start)
            tile.StopRecord(true);
        else if (&tile != &m_stage.playback && std::ranges::any_of(m_stage.liveTiles(), &VideoManagerPlus::IsRecording))
            emit m_stage.core.signalUIHasDeviceRecord();
        else
            tile.StartRecord(true);
    });
}
