#pragma once

#include "src/ui/Zerano/devices/PlayTypes.h"

/// What the controls show of one tile; the initial values are those of a tile without a device.
struct VIDEO_SETTING {
    bool isRecording = false;
    bool isMute = true;
    bool isTalking = false;
    bool isDownloading = false;
    int volume = 50;
    PLAY_STATUS_E playStatus = PLAY_STATUS_NONE;
    VIDEO_QUALITY videoQuality = VIDEO_QUALITY_HD;
    VIDEO_SPEED videoSpeed = VIDEO_SPEED_NORMAL;
    VIEW_TIMELINE_TYPE_E timelineType = VIEW_TIMELINE_SERVER;
};
