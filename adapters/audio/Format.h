/*
 * Describes a PCM stream and converts between byte counts and durations in whole frames.
 */
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace audio {

using std::chrono::microseconds;
using std::chrono::milliseconds;

/// Interleaved PCM: unsigned 8-bit or signed little-endian 16-bit samples.
struct Format {
    uint32_t sampleRate = 8000;
    uint32_t channels = 1;
    uint32_t bitsPerSample = 16;

    bool isValid() const {
        constexpr uint32_t kMaxRate = 192000, kMaxChannels = 8;
        return sampleRate > 0 && sampleRate <= kMaxRate && channels > 0 && channels <= kMaxChannels &&
               (bitsPerSample == 8 || bitsPerSample == 16);
    }
    size_t frameBytes() const { return channels * bitsPerSample / 8; }
    // Rounds down to whole frames: 20 ms at 8000 Hz make 160 frames, or 320 bytes in 16-bit mono.
    size_t bytesFor(microseconds time) const { return time.count() * sampleRate / 1'000'000 * frameBytes(); }
    // Needs a valid format, as it divides by the frame size and the rate. An incomplete last frame
    // does not count.
    microseconds durationOf(size_t bytes) const { return microseconds(bytes / frameBytes() * 1'000'000 / sampleRate); }
    bool operator==(const Format&) const = default;
};

} // namespace audio
