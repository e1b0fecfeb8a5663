#pragma once

#include "Ffmpeg.h"
#include "Track.h"

#include <filesystem>

namespace standin {

/// Everything that decides what a camera shows and how it sounds.
///
/// The generated picture is a shop with a walking figure and the camera's name. Live, it loops every four seconds and
/// shows the frame number, in digits and as eight boxes that fill the left quarter of the bottom edge (white is
/// 1, the lowest bit first). Recorded, it shows the time of the recording.
struct Scene {
    static constexpr Track::Rate kLiveRate{25, 1};
    static constexpr int kLiveFrames = 100;
    static constexpr Track::Rate kRecordedRate{15, 1};
    /// Recordings are rendered in takes that begin at multiples of this, with a key frame every second.
    static constexpr int64_t kTakeMs = 10'000;
    static constexpr int64_t kRecordedKeyIntervalMs = 1000;

    std::string name;
    int number = 0;
    Device::Video video = Device::Video::H264;
    Device::Sound sound = Device::Sound::None;
    bool hd = true;             ///< 1280x720 instead of 640x360; recordings are always the latter
    std::filesystem::path clip; ///< when set, looped in place of the generated picture, and of the tone if it has sound

    static Scene of(const Device& device, const std::filesystem::path& clip);
    bool operator==(const Scene&) const = default;

    int toneHz() const;

    // The arguments that make ffmpeg render it.
    Arguments liveVideo() const;
    Arguments recordedVideo(int64_t takeStartMs) const;
    Arguments tone() const;
    /// A JPEG picture: as live, or as recorded at a time above 0.
    Arguments picture(int64_t timeMs) const;
    /// The output options that give `sound`.
    Arguments soundEncoding() const;
};

} // namespace standin
