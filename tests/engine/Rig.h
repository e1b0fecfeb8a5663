// What the engine's end-to-end tests share: a camera that shows a given clip, and a clip that tells its own time.
#pragma once

#include "tests/driver/CameraFeed.h"
#include "tests/driver/PlayerDriver.h"
#include "tests/support/Media.h"

#include <gmock/gmock.h>

namespace test {

inline constexpr uint32_t kFrameMs = 40;

/// A stand-in service with one camera, which loops `clip` live and on its card.
struct Camera {
    /// `sound` is "none", "alaw" or "ulaw"; a clip without sound gets the camera's own tone.
    Camera(const std::filesystem::path& clip, const std::string& sound);

    void setStalled(bool stalled) const;

    StandIn standIn{{"--cameras", "1"}};
    CameraFeed feed{standIn, demo::cameraId(1)};
};

/// Each picture's brightness gives its number, and each second begins with a key frame and a beep.
inline constexpr uint32_t kClockClipMs = 8000;
inline constexpr uint32_t kBeepMs = 200;
inline constexpr uint32_t kBeepHz = 500;
std::filesystem::path clockClip();
/// Within the clip.
uint32_t clockClipTime(const QM2Picture& picture);

/// A player of clockClip() that needs no window.
class ClockPlayer {
public:
    struct Shown {
        uint32_t clipMs; ///< counts on when the clip starts over
        std::chrono::steady_clock::time_point when;
    };

    /// `onPicture` runs on the player thread.
    explicit ClockPlayer(std::function<void(uint32_t clipMs)> onPicture = {});

    std::vector<Shown> shown() const;
    /// 0 before the first picture.
    uint32_t lastMs() const;
    [[nodiscard]] bool waitForPicture(uint32_t clipMs) const;

private:
    void note(const QM2Picture& picture);

    const std::function<void(uint32_t)> m_onPicture;
    mutable std::mutex m_mutex;
    std::vector<Shown> m_shown;

public:
    PlayerDriver driver{[this](const QM2Picture& picture) { note(picture); }};
};

} // namespace test
