#pragma once

#include "standin/business/Records.h"

#include <string_view>

namespace standin {

/// Frames of one duration, as a camera would send them. Never empty; video begins with a key frame.
struct Track {
    struct Frame {
        std::string data;
        bool isKey = false;
        int64_t shownAs = 0; ///< its place among the frames in the order of showing, which B-frames change
    };
    /// The place of a unit that no decoder shows when the stream begins with it.
    static constexpr int64_t kNotShown = -1;
    /// So many frames in so many seconds.
    struct Rate {
        int64_t frames = 25;
        int64_t seconds = 1;
    };

    uint32_t codec = 0; ///< a four-character code
    std::string config; ///< parameter sets, or an AudioSpecificConfig
    Rate rate;
    std::vector<Frame> frames;

    /// When frame number `index` begins, counting on through any repeats of the track.
    int64_t timeOf(int64_t index) const { return index * rate.seconds * 1000 / rate.frames; }
    /// When frame number `index`, counted in the order of sending, is shown: what a camera stamps it with.
    int64_t shownTimeOf(int64_t index) const {
        const auto size = int64_t(frames.size());
        return timeOf(index - index % size + frame(index).shownAs);
    }
    /// The last frame that begins at or before `timeMs`.
    int64_t indexAt(int64_t timeMs) const { return ((timeMs + 1) * rate.frames - 1) / (rate.seconds * 1000); }
    const Frame& frame(int64_t index) const { return frames[size_t(index) % frames.size()]; }
};

inline constexpr int kG711SampleRate = 8000;
inline constexpr int kAacSampleRate = 16000;

/// Cuts an Annex B stream into access units with four-byte start codes, shown in the order of `showingOrder` (each
/// unit's place in the order of showing, or Track::kNotShown for one that is left out), or else as they come. An
/// H.265 track that begins on a CRA picture begins on a BLA picture in its place, so that it loops without a seam; an
/// H.264 track begins on an IDR picture, also where an I picture behind a recovery point comes before it.
/// @throws std::runtime_error
Track videoTrack(std::string_view stream, Device::Video codec, Track::Rate rate,
                 const std::vector<int64_t>& showingOrder = {});
/// Cuts mono G.711, or AAC-LC with ADTS headers, into frames. @throws std::runtime_error
Track soundTrack(std::string_view stream, Device::Sound codec);

} // namespace standin
