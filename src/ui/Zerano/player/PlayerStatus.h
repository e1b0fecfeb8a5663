#pragma once

// What a player reports upward, and the callbacks it reports through.

#include <functional>
#include <string>

/// The `kind` of a report: the controller's state after the status.
enum PlayerState : int {
    kPlayerStateError = -1,
    kPlayerStateIdle = 0,
    kPlayerStateReady = 1,
    kPlayerStatePlaying = 2,
    kPlayerStateRendering = 3,
    kPlayerStatePaused = 4,
    kPlayerStateBuffering = 5,
    kPlayerStateBuffered = 6,
    kPlayerStateCompleted = 7,
    kPlayerStateStopped = 8,
    /// A notice, not a state: `status` is the channel now tried, `value` 1 when that is another one than before.
    kPlayerStateRetry = 9,
};

/// The `status` of a report.
enum PlayerStatusCode : int {
    kPlayerStatusNone = 0,
    kPlayerStatusPlaying = 1,
    kPlayerStatusPaused = 2,
    kPlayerStatusStopped = 3, ///< The value is 0 when stopped on request, otherwise a reason (below).
    kPlayerStatusReady = 4,   ///< The value is the clip's duration in milliseconds.
    kPlayerStatusRenderingStart = 6,
    kPlayerStatusMessage = 7,
    kPlayerStatusFocalZoom = 8,
    kPlayerStatusDisplayType = 10,
    kPlayerStatusCruiseState = 11,
    kPlayerStatusEdgeReached = 13,
    kPlayerStatusOpening = 17,
    kPlayerStatusBuffering = 18, ///< The value runs from kBufferingBegins to kBufferingEnds.
    kPlayerStatusStopping = 19,
};

inline constexpr int kBufferingBegins = 0;
inline constexpr int kBufferingEnds = 100;

// The stop reasons that callers act on.
inline constexpr int kStopStreamFailed = 100005;
inline constexpr int kStopSourceCompleted = 100018;

struct RECORD_TIME_INFO {
    std::string filePath; ///< Filled only when the recording failed: the file that plays as far as it was written.
    int recordTimeMs = 0;
    /// The recording has ended by itself, because its file could not be written.
    bool failed = false;
    /// The recording last started has begun: the notices before this one were of an earlier recording.
    bool started = false;
};

// The first two run on the player's own callback thread, in the engine's order; the download's on the converter's
// thread. A callback must not wait for a thread that may be destroying this player, nor destroy it itself.
using PlayerStatusHandler = std::function<void(int kind, int status, int value)>;
using RecordTimeHandler = std::function<void(const RECORD_TIME_INFO& info)>;
using DownloadProgressHandler = std::function<void(unsigned recordTimeMs, bool finished)>;
using DownloadErrorHandler = std::function<void(int code)>;
