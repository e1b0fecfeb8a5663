#pragma once

#include "Basics.h"

namespace aac {

struct AacOutputFormat {
    uint32_t channels = 0;   ///< 1, 2, or 0 for mono as mono and everything else as stereo
    uint32_t sampleRate = 0; ///< 0, like any rate above the stream's, keeps the stream's
};

/// Holds a decoded frame, mixed down to two channels, and hands it out as 16-bit PCM in as many pieces as it takes.
class AacPcmState {
public:
    AacPcmState(uint32_t streamRate, const AacOutputFormat& format);

    /// Takes a frame of `channelCount` channels, of which those at the first positions are given.
    void load(std::span<const Samples* const, 5> at, size_t channelCount);
    /// Answers the bytes written.
    size_t deliver(std::span<uint8_t> output);
    bool hasPending() const { return m_phase < m_endPhase; }
    void dropPending() { m_phase = m_endPhase; }

private:
    /// Positions in the frame count in these parts of a sample.
    static constexpr int kPhaseBits = 7;
    static constexpr uint32_t kOneSample = 1 << kPhaseBits;

    bool resamples() const { return m_step > kOneSample; }
    template <size_t Stride>
    void pick(const Samples& channel, size_t count, int16_t* out) const;
    int16_t mixedAt(size_t phase) const;

    const uint32_t m_requestedChannels;
    const uint32_t m_step;
    const uint32_t m_endPhase;
    uint32_t m_phase;
    bool m_isMono = false;
    Samples m_left{};
    Samples m_right{};
};

} // namespace aac
