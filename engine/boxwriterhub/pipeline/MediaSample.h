#pragma once

#include "base/Bytes.h"
#include "engine/common/audio/Mpeg4Audio.h"

#include <chrono>

namespace mux {

/// The packer's unit of 100 ns.
using Time = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

inline constexpr Time kDefaultFrameInterval = std::chrono::milliseconds(40);

constexpr Time aacFrameLength(std::uint32_t sampleRate) {
    return Time(std::chrono::seconds(mpeg4audio::kFrameLength)) / sampleRate;
}

/// A picture or an AAC frame on its way into a file.
struct MediaSample {
    Time end() const { return start + span; }

    bool video = false;
    bool sync = false;
    Time start{};
    Time span{};
    zr::Bytes data;
};

} // namespace mux
