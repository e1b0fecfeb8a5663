#pragma once

#include "Studio.h"

#include <optional>

namespace standin {

/// A scene's video and sound frames in the order of their times, without end, beginning with a key frame.
/// Times are milliseconds since 1970. Not thread-safe.
class Footage {
public:
    struct Frame {
        bool isSound = false;
        bool isKey = false;
        int64_t timeMs = 0;  ///< when it is sent
        int64_t shownMs = 0; ///< when it is shown, which a camera stamps it with: after later frames, for a B-frame
        int64_t durationMs = 0;
        std::string_view data; ///< valid until pop()
    };

    /// The scene's loop, of which frame 0 lies at `originMs`, from the key frame at or before `fromMs`.
    static Footage looped(Studio& studio, const Scene& scene, int64_t originMs, int64_t fromMs);
    /// What the camera recorded: pictures that show their time, or else the loop of its clip.
    /// `originMs` is the recordedOrigin() of the first time played.
    static Footage recorded(Studio& studio, const Scene& scene, int64_t originMs, int64_t fromMs);
    /// The time of the first frame of a recording played from `fromMs`.
    static int64_t recordedOrigin(const Scene& scene, int64_t fromMs);

    /// The next frame; nothing while it is being rendered. @throws std::runtime_error
    std::optional<Frame> peek();
    /// The following are only for after a peek() that gave a frame.
    void pop();
    const Track& video() const { return m_video.get(); }
    const Track* sound() const { return m_sound.valid() ? &m_sound.get() : nullptr; }

private:
    Footage(Studio& studio, const Scene& scene, int64_t originMs, int64_t fromMs);
    void loadTake(int64_t startMs);
    void seek();
    bool soundIsNext() const;

    Studio* m_studio;
    Scene m_scene;
    int64_t m_videoOriginMs;
    int64_t m_soundOriginMs;
    std::optional<int64_t> m_seekToMs;
    Studio::TrackFuture m_video;
    Studio::TrackFuture m_sound;
    bool m_isInTakes = false;
    int64_t m_videoIndex = 0;
    int64_t m_soundIndex = 0;
};

} // namespace standin
