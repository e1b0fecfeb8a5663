#pragma once

#include "src/ui/Zerano/devices/PlayTypes.h"

#include <QString>

class LiveGrid;
class PlaybackDesk;
class Stage;

/// Switches between live view and playback, and between the grids. GUI thread only: the mode changes at once, and the
/// tiles follow in a decision of the stage.
class ViewModes {
public:
    ViewModes(Stage& stage, LiveGrid& grid, PlaybackDesk& playback)
        : m_stage(stage), m_grid(grid), m_playback(playback) {}

    /// Changes the mode alone; false when it is the current one.
    bool enter(VIDEO_MODE mode, VIEW_TIMELINE_TYPE_E timeline);
    /// Returns to live view and has the playback tile emptied; the live tiles are the caller's matter. False when the
    /// view was live already.
    bool leavePlayback(bool notify);
    /// Playback takes over the selected tile's device.
    void switchTo(VIDEO_MODE mode, VIEW_TIMELINE_TYPE_E timeline);
    void playBack(const QString& deviceId);
    void setGridSide(int side);

private:
    void announce(VIDEO_MODE mode, VIEW_TIMELINE_TYPE_E timeline);
    /// `keepDay`: the playback tile's device, should it stay, goes on with the day that was chosen for it.
    void playBackSelected(bool keepDay);
    void stopLiveTiles();
    void fitQualityToGrid();

    Stage& m_stage;
    LiveGrid& m_grid;
    PlaybackDesk& m_playback;
};
