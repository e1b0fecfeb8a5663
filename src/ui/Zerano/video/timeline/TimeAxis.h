#pragma once

#include "src/common/ZrClientUtil/InterfaceTables.h"
#include "src/ui/Zerano/devices/ZrTypes.h"

/// The arithmetic of the playback timeline: twelve tick intervals around the current time. Times are ms since the
/// epoch.
struct TimeAxis {
    static constexpr int kTicks = 12;
    static constexpr int kLeft = 13;
    static constexpr ZrInt64 kHourMs = 3'600'000;
    static constexpr ZrInt64 kDayMs = 24 * kHourMs;

    int width = 1; ///< in pixels
    int zoomLevel = 0;
    int utcOffsetSeconds = 0;
    ZrInt64 time = 0;     ///< under the centre line
    ZrInt64 dayStart = 0; ///< of the displayed day, which the time may leave while it plays

    int centre() const { return kLeft + width / 2; }
    ZrInt64 offsetMs() const { return utcOffsetSeconds * ZrInt64(1000); }
    /// The last tick at or before the instant, on the whole hours and minutes of the camera's clock.
    ZrInt64 tickAtOrBefore(ZrInt64 instant) const { return instant - (instant + offsetMs()) % tickMs(); }
    ZrInt64 tickMs() const { return kTimeBarZoomMinutes[zoomLevel] * ZrInt64(60'000); }
    ZrInt64 dayEnd() const { return dayStart + kDayMs - 1; }

    ZrInt64 positionOf(ZrInt64 instant) const { return centre() + (instant - time) * width / (kTicks * tickMs()); }
    ZrInt64 lengthOf(int pixels) const { return pixels * kTicks * tickMs() / width; }

    /// Moves to the instant and makes its day the displayed one.
    void showDayOf(ZrInt64 instant) {
        time = instant;
        dayStart = instant - (instant + offsetMs()) % kDayMs;
    }
};
