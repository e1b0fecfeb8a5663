// Helpers for signed little-endian PCM that is handed around as bytes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

namespace pcm {

/// The upper 16 bits of a sample of two bytes or more.
constexpr int16_t sampleAt(std::span<const uint8_t> bytes, size_t index, size_t sampleBytes = sizeof(int16_t)) {
    const size_t end = (index + 1) * sampleBytes;
    return static_cast<int16_t>(bytes[end - 1] << 8 | bytes[end - 2]);
}

/// The loudness of 16-bit samples in decibels, from 0 for silence to 90 for a square wave at full scale.
inline uint32_t levelOf(std::span<const uint8_t> bytes) {
    constexpr double kRange = 65536;
    constexpr int kRangeDecibels = 96;
    const size_t count = bytes.size() / sizeof(int16_t);
    uint64_t squares = 0;
    for (size_t i = 0; i < count; ++i)
        squares += sampleAt(bytes, i) * sampleAt(bytes, i);
    const double rms = count == 0 ? 0 : std::floor(std::sqrt(squares / count));
    return rms == 0 ? 0
                    : std::clamp(static_cast<int>(20 * std::log10(rms / kRange)) + kRangeDecibels, 0, kRangeDecibels);
}

} // namespace pcm
