#pragma once

#include "src/ui/Zerano/core/support/TaskPool.h"

class Stage;
class VideoManagerPlus;

/// What only one tile may do at a time: have sound, talk, record. Called on the GUI thread; the requests run in order
/// on a thread of their own, since each first waits for the other tiles.
class SoloControls {
public:
    explicit SoloControls(Stage& stage) : m_stage(stage) {}

    void setVolume(int volume);
    /// `playerIndex` is a live tile's or the event-list tile's; in playback mode the former stand for the playback
    /// tile.
    void setMute(int playerIndex, bool mute);
    void talk(bool start);
    void record(bool start);
    void finishWork() { m_requests.waitUntilIdle(); }

private:
    void muteAllBut(const VideoManagerPlus& soloist);

    Stage& m_stage;
    TaskPool m_requests{1};
};
