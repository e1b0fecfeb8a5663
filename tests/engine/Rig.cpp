#include "Rig.h"

#include "base/Locked.h"

namespace test {

namespace {

// Must match the 16 in the clip's brightness formula. Its 200 pictures reach from 16 to 215 and so
// fit in one byte.
constexpr int kBlack = 16;

} // namespace

Camera::Camera(const std::filesystem::path& clip, const std::string& sound) {
    standIn.control("camera", json({{"id", demo::cameraId(1)}, {"clip", clip.string()}, {"sound", sound}}));
}

void Camera::setStalled(bool stalled) const {
    standIn.control("camera", json({{"id", demo::cameraId(1)}, {"stalled", stalled}}));
}

std::filesystem::path clockClip() {
    return ffmpegMake({"-f",
                       "lavfi",
                       "-i",
                       "color=s=64x64:r=25,format=yuv420p,geq=lum=16+N:cb=128:cr=128",
                       "-f",
                       "lavfi",
                       "-i",
                       "aevalsrc=0.4*sin(2*PI*500*t)*lt(mod(t\\,1)\\,0.2):s=8000",
                       "-t",
                       "8",
                       "-c:v",
                       "libx264",
                       "-qp",
                       "1",
                       "-bf",
                       "0",
                       "-g",
                       "25",
                       "-sc_threshold",
                       "0",
                       "-c:a",
                       "pcm_s16le"},
                      ".mkv");
}

// The first byte is enough, as the whole picture has one brightness: 41 is picture 25, at 1000 ms.
uint32_t clockClipTime(const QM2Picture& picture) {
    return (*static_cast<const uint8_t*>(picture.data) - kBlack) * kFrameMs;
}

ClockPlayer::ClockPlayer(std::function<void(uint32_t)> onPicture) : m_onPicture(std::move(onPicture)) {}

void ClockPlayer::note(const QM2Picture& picture) {
    const uint32_t beforeMs = lastMs();
    // The time is first placed in the current loop. After 7960, picture 0 gives 0, more than half
    // a clip back, and so becomes 8000; a smaller step back is kept as it is.
    uint32_t clipMs = beforeMs - beforeMs % kClockClipMs + clockClipTime(picture);
    if (clipMs + kClockClipMs / 2 < beforeMs)
        clipMs += kClockClipMs;
    // Called before the lock is taken, so the callback may ask for shown() or lastMs() without a
    // deadlock; it does not find this picture there yet.
    if (m_onPicture)
        m_onPicture(clipMs);
    const std::lock_guard lock(m_mutex);
    m_shown.push_back({clipMs, std::chrono::steady_clock::now()});
}

std::vector<ClockPlayer::Shown> ClockPlayer::shown() const {
    return zr::copyLocked(m_mutex, m_shown);
}

uint32_t ClockPlayer::lastMs() const {
    const std::lock_guard lock(m_mutex);
    return m_shown.empty() ? 0 : m_shown.back().clipMs;
}

bool ClockPlayer::waitForPicture(uint32_t clipMs) const {
    return waitUntil([&] { return lastMs() >= clipMs; });
}

} // namespace test
