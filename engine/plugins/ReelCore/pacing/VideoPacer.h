#pragma once

#include <optional>

#include "SpeedGovernor.h"
#include "engine/include/QM2MediaOutputStream.h"

/// Chooses the picture for the clock's time: keeps the current one while the next is early, drops
/// late ones, and jumps to a key frame when the video has fallen far behind. Player thread only.
class VideoPacer {
public:
    VideoPacer(IQM2MediaOutputStream& stream, SpeedGovernor& governor) : m_stream(stream), m_governor(governor) {}

    /// At the start and after a seek; `positionMs` is where the next picture will be, if known.
    void restart(std::optional<uint32_t> positionMs);
    /// The next picture is shown whether or not it is due.
    void showNextAtOnce() { m_showAtOnce = true; }

    /// Negative for reverse play.
    void setFactor(float factor) { m_factor = factor; }
    /// Takes pictures as fast as they are asked for, whatever the clock says.
    void setFreeRunning(bool freeRunning) { m_freeRunning = freeRunning; }
    void setDisplayLatency(uint32_t ms) { m_displayLatencyMs = ms; }

    /// QM2_OK with a new `picture` and its time, QM2_ERR_PLAYER_SAME_VIDEO_FRAME while the current
    /// one stays, QM2_ERR_FILESTREAM_END when reverse play has reached the beginning, or what the
    /// stream answered.
    QM2Result next(uint32_t clockMs, QM2Picture& picture, uint32_t& pictureTimeMs);

    /// When the next picture is due.
    std::optional<uint32_t> position();
    QM2FrameCounters counters() const;

private:
    bool isEarly(uint32_t clockMs);
    bool mayDrop(uint32_t clockMs);
    void catchUp(uint32_t clockMs);
    std::optional<uint32_t> nextKeyFrame();
    void skipToKeyFrame(uint32_t keyFrameMs);
    QM2Result readDropping(uint32_t clockMs, QM2Picture& picture);
    QM2Result readReverse(uint32_t clockMs, QM2Picture& picture);
    QM2Result readPicture(QM2Picture& picture);

    IQM2MediaOutputStream& m_stream;
    SpeedGovernor& m_governor;
    float m_factor = 1;
    bool m_freeRunning = false;
    uint32_t m_displayLatencyMs = 0;

    std::optional<uint32_t> m_dueMs;
    std::optional<uint32_t> m_pictureMs; ///< Of the last picture read.
    uint32_t m_spanMs = 0;
    std::optional<uint32_t> m_lastClockMs;
    bool m_showAtOnce = false;
    bool m_hasKeyFrameQuery = true;
    bool m_bufferingRequested = false;
    uint32_t m_dropped = 0;
    uint32_t m_syncSeeks = 0;
};
