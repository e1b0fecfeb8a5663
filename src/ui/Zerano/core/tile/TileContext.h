#pragma once

#include "src/ui/Zerano/devices/PlayTypes.h"

/// What a tile needs to know about the tiles around it. Asked from any thread.
class TileContext {
public:
    /// Whether so many tiles are busy with other devices that this one may not play.
    virtual bool IsReachMaxPlayCount(const char* deviceId) const = 0;
    virtual SPLIT_SCREEN_MODE GetCurrentSplitScreenMode() const = 0;
    virtual VIDEO_MODE GetCurrentVideoMode() const = 0;
    virtual bool IsDevicePolling() const = 0;

    // The recorded sections of the playback day, newest first. An index out of range is harmless.
    /// The section that contains `time`; -1 when none does.
    virtual int FindSectionIndex(ZrInt64 time) const = 0;
    virtual bool IsTimeInSectionIndex(int index, ZrInt64 time) const = 0;
    /// The idle time between a section and the next later one, in ms.
    virtual ZrInt64 GetSectionGap(int index) const = 0;

protected:
    ~TileContext() = default;
};
