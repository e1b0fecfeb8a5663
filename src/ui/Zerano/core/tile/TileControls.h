#pragma once

#include "src/ui/Zerano/devices/PlayTypes.h"

#include <atomic>

struct Tile;

/// A tile's knobs. Called on the tile's thread; a request that fails leaves the setting as it was.
class TileControls {
public:
    explicit TileControls(Tile& tile) : m_tile(tile) {}

    void setMute(bool mute);
    void setVolume(int volume);
    void setSpeed(VIDEO_SPEED speed);
    /// Any thread, when a setQuality is queued: a later wish supersedes one that has not run yet.
    void wantQuality(VIDEO_QUALITY quality) { m_wantedQuality = quality; }
    void setQuality(VIDEO_QUALITY quality);
    void setTimeline(VIEW_TIMELINE_TYPE_E type);
    void changePtz(PTZ_DIRECTION direction, bool pressed);
    void refreshDisplay();

private:
    Tile& m_tile;
    std::atomic<VIDEO_QUALITY> m_wantedQuality{VIDEO_QUALITY_SD};
};
