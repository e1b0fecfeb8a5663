#pragma once

// The enumerations and small records that the client core and the widgets share.

#include "ZrTypes.h"

#include <QMetaType>

/// What one tile is doing.
enum PLAY_STATUS_E : int {
    PLAY_STATUS_NONE = 0,    ///< No device attached.
    PLAY_STATUS_READY = 1,   ///< A device is attached, its player stopped.
    PLAY_STATUS_LOADING = 2, ///< Opening or seeking.
    PLAY_STATUS_PLAYING = 3,
    PLAY_STATUS_BUFFERING = 4,
    PLAY_STATUS_RETRYING = 5,
    PLAY_STATUS_PAUSED = 6,
    PLAY_STATUS_FAILED = 7,   ///< Comes with one of the error codes of ZrTypes.h.
    PLAY_STATUS_FINISHED = 8, ///< The playback reached its end.
};

enum VIDEO_MODE : int { VIDEO_MODE_LIVE = 0, VIDEO_MODE_PLAYBACK = 1 };

/// Where a camera's recordings are played from.
enum VIEW_TIMELINE_TYPE_E : int { VIEW_TIMELINE_SERVER = 1, VIEW_TIMELINE_SDCARD = 2 };

/// The value is the side of the grid.
enum SPLIT_SCREEN_MODE : int {
    SPLIT_SCREEN_ONE = 1,
    SPLIT_SCREEN_FOUR = 2,
    SPLIT_SCREEN_NINE = 3,
    SPLIT_SCREEN_SIXTEEN = 4,
};

enum VIDEO_QUALITY : int { VIDEO_QUALITY_SD = 0, VIDEO_QUALITY_HD = 1 };

enum VIDEO_SPEED : int {
    VIDEO_SPEED_QUARTER = 0,
    VIDEO_SPEED_HALF = 1,
    VIDEO_SPEED_NORMAL = 2,
    VIDEO_SPEED_DOUBLE = 3,
    VIDEO_SPEED_QUADRUPLE = 4,
};

/// The sectors of the round pan-tilt control, clockwise from the left.
enum PTZ_DIRECTION : int {
    PTZ_DIRECTION_LEFT = 0,
    PTZ_DIRECTION_LEFT_UP = 1,
    PTZ_DIRECTION_UP = 2,
    PTZ_DIRECTION_RIGHT_UP = 3,
    PTZ_DIRECTION_RIGHT = 4,
    PTZ_DIRECTION_RIGHT_DOWN = 5,
    PTZ_DIRECTION_DOWN = 6,
    PTZ_DIRECTION_LEFT_DOWN = 7,
    PTZ_DIRECTION_NONE = 8,
};

/// How long a tour shows each set of cameras.
enum POLL_TIME_E : int {
    POLL_TIME_30S = 1,
    POLL_TIME_60S = 2,
    POLL_TIME_90S = 3,
    POLL_TIME_120S = 4,
    POLL_TIME_180S = 5,
};

/// One recorded span of a device's day, in milliseconds since the epoch.
struct SPECIFIC_REGION {
    ZrInt64 startTime = 0;
    ZrInt64 endTime = 0;
    ZrInt32 type = 0; ///< 0 for a recorded section, otherwise the event type.

    bool operator==(const SPECIFIC_REGION&) const = default;
};

namespace zr {

// Player indexes. The live tiles are 0 to kLiveTileCount - 1.
inline constexpr int kLiveTileCount = 16;
inline constexpr int kPlaybackPlayerIndex = -1;
inline constexpr int kEventListPlayerIndex = -2;
inline constexpr int kFirstWebPlayerIndex = 25;
inline constexpr int kSecondWebPlayerIndex = 26;

/// Whether a tile in this status takes up one of the account's simultaneous plays.
constexpr bool isBusy(PLAY_STATUS_E status) {
    return status >= PLAY_STATUS_LOADING && status <= PLAY_STATUS_PAUSED;
}

} // namespace zr

Q_DECLARE_METATYPE(PLAY_STATUS_E)
Q_DECLARE_METATYPE(VIDEO_MODE)
Q_DECLARE_METATYPE(POLL_TIME_E)
Q_DECLARE_METATYPE(SPECIFIC_REGION)
