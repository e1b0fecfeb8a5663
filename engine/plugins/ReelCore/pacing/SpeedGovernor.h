#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/platform/PlatTime.h"

/// Lowers the speed of a fast playback that the decoder cannot keep up with, once dropping more
/// pictures has not helped, and tries a higher one again later. Player thread only.
class SpeedGovernor {
public:
    /// Proposes a speed; the player may or may not take it.
    using Callback = std::function<void(float factor)>;

    explicit SpeedGovernor(PlatTimeSource ticksMs = PlatGetTickCount) : m_ticksMs(std::move(ticksMs)) {}

    void setCallback(Callback callback) { m_callback = std::move(callback); }
    /// For a source whose server thins the stream out and announces its speed.
    void setHighSpeedSource(bool highSpeed) { m_highSpeed = highSpeed; }
    void setFactor(float factor);
    void onSpeedAnnounced(uint32_t speed);

    /// Once for each picture; `farBehind` when the video lags by more than a catch-up can hide.
    void update(bool farBehind);

    /// How many late pictures one step may drop.
    uint32_t maxSkipCount() const { return m_dwMaxSkipCnt; }
    bool isExhausted() const { return m_dwMaxSkipCnt >= QM2_VIDEO_MAX_SKIP_COUNT; }
    uint32_t announcedSpeed() const { return m_dwLastPlaybackSpeed; }

private:
    static constexpr uint32_t kUsualSkipCount = 3;
    static constexpr uint32_t QM2_VIDEO_MAX_SKIP_COUNT = 10;

    void stepDown();
    bool maySpeedUp() const;
    void propose(float factor);

    PlatTimeSource m_ticksMs;
    Callback m_callback;
    bool m_highSpeed = false;
    float m_factor = 1;
    float m_ceiling = 10'000;
    uint32_t m_dwMaxSkipCnt = kUsualSkipCount;
    uint32_t m_dwLastPlaybackSpeed = 1;
    std::optional<uint32_t> m_lastChangeTick;
};
