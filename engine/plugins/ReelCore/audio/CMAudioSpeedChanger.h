#pragma once

#include <span>
#include <vector>

#include "engine/include/QM2Result.h"

/// Plays PCM faster or slower, pitch and all, by linear interpolation in steps of 1/128 sample.
/// The position carries over from one input to the next. Not thread-safe.
class CMAudioSpeedChanger {
public:
    /// Refers to `pcm` until it is used up. Samples are little-endian, of 8 to 64 bits, and signed
    /// but for 8 bits; there are one or two channels.
    QM2Result SetInput(std::span<const uint8_t> pcm, uint32_t bits, uint32_t channels);
    size_t Remaining() const;

    /// Fills `output` as far as the input goes. At a factor of exactly 1 the bytes are copied as they are, a frame cut
    /// by the end of the input or of the output too; at any other factor a part of a frame at the input's end is
    /// dropped.
    QM2Result Process(float factor, std::span<uint8_t> output, size_t& produced);
    void Reset() { *this = {}; }

private:
    size_t frameBytes() const { return m_sampleBytes * m_channels; }
    size_t frameCount() const { return m_input.empty() ? 0 : m_input.size() / frameBytes(); }
    size_t readOffset() const { return m_position / kOneFrameSteps * frameBytes() + m_cutFrameBytes; }
    void copy(std::span<uint8_t> output, size_t& produced);
    int64_t sample(size_t frame, size_t channel) const;
    void interpolate(std::span<uint8_t> outputFrame) const;

    std::span<const uint8_t> m_input;
    size_t m_sampleBytes = 0;
    size_t m_channels = 0;
    static constexpr size_t kOneFrameSteps = 1 << 7; ///< The interpolation's steps between two frames.
    size_t m_position = 0;                           ///< In 1/128 of a frame.
    size_t m_cutFrameBytes = 0;                      ///< Of the frame at the position, copied already.
};
