#pragma once

#include "src/ui/Zerano/devices/PlayTypes.h"

struct Tile;

/// A tile's knobs. Called on the tile's thread; a request that fails leaves the setting as it was.
class TileControls {
public:
    explicit TileControls(Tile& tile) : m_tile(tile) {}

    void setMute(bool mute);
    void setVolume(int volume);
    void setSpeed(VIDEO_SPEED speed);
    void setQuality(VIDEO_QUALITY quality);
    void setTimeline(VIEW_TIMELINE_TYPE_E type);
    void changePtz(PTZ_DIRECTION direction, bool pressed);
    void refreshDisplay();

private:
    Tile& m_tile;
};
