// What all stages of the AAC decoder share.
#pragma once

#include "engine/common/audio/Mpeg4Audio.h"
#include "engine/common/bitstream/BitReader.h"

#include <array>

namespace aac {

using bitstream::BitReader;
using bitstream::Bytes;
using mpeg4audio::kFrameLength;

inline constexpr size_t kShortLength = 128;
inline constexpr size_t kShortWindows = kFrameLength / kShortLength;
/// The sampling-frequency indexes that have band tables: 96 to 8 kHz.
inline constexpr unsigned kRateIndexCount = 12;
/// Channels beyond these are parsed but not heard.
inline constexpr size_t kBufferedChannels = 6;
inline constexpr size_t kMaxChannels = 64;

/// Coefficients, and samples before their final rounding, have this many bits behind the point.
inline constexpr int kFractionBits = 3;

/// Of one channel; with short windows, eight runs of 128.
using Spectrum = std::array<int32_t, kFrameLength>;
using Samples = std::array<int16_t, kFrameLength>;

/// How a frame, or a piece of one, came out. Every value above GainControl means corrupt data.
enum class FrameCode {
    Ok = 0,
    NoHeader = 2,
    Skipped = 3,
    NeedMore = 5,
    GainControl = 6,
    PulseInShortWindows = 7,
    ScaleFactorRange = 9,
    ChannelCount = 16,
    ElementCount = 17,
    BeyondSpectrum = 18,
    BeyondBands = 19,
    EscapeTooLong = 20,
    BadPosition = 21,
    BeyondFrame = 22,
    Prediction = 31,
};

} // namespace aac
