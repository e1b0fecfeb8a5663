#pragma once

#include "engine/platform/PlatTime.h"

#include <cstdint>
#include <mutex>

/// The playback clock: a position in milliseconds that advances at the playback
/// speed, backwards for a negative one. The player owns it and lends it to its
/// source and audio output. Any thread.
class CMClock {
public:
    explicit CMClock(PlatTimeSource ticksMs = PlatGetTickCount);

    void Start(uint32_t positionMs, bool paused);
    /// Stops the clock at 0. The speed stays.
    void Reset();

    /// 0 until Start.
    uint32_t GetTime();
    /// Leaves the clock paused or running as it was.
    void SetTime(uint32_t positionMs);

    void Pause();
    void Resume();

    /// 0 counts as 1.
    void SetSpeed(float speed);

private:
    void advance();
    void moveTo(uint32_t positionMs);

    const PlatTimeSource m_ticksMs;

    std::mutex m_mutex;
    uint32_t m_positionMs = 0;
    double m_fractionMs = 0; ///< carried between readings, so that frequent ones
                             ///< do not slow the clock
    uint32_t m_lastTick = 0;
    double m_speed = 1;
    bool m_running = false;
    bool m_paused = false;
};
