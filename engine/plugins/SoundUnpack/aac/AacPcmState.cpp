/*
 * Mixes a decoded frame down to a left and a right channel and hands it out as 16-bit PCM, at the
 * stream's rate or a lower one. load fills both channels and sets the phase to zero; deliver moves
 * the phase on by one step per output sample until it reaches the end phase. The phase is thus the
 * whole memory between calls, and a frame loaded too early would overwrite samples not yet
 * delivered.
 */
#include "AacPcmState.h"

#include "spectrum/FixedPoint.h"

#include <cstring>

namespace aac {
namespace {

constexpr Q31 kSecondaryGain = 1518500250; // 0.70710678
constexpr Q31 kMixGain = 889516852;        // 0.41421356, so that three loud channels just fit

/// A main channel with the centre, the surround channel or both.
void mix(const Samples& main, std::initializer_list<const Samples*> secondaries, Samples& out) {
    // At full scale with two secondaries the sum is about 32767 * 2.4142 = 79100, which the gain
    // brings back to about 32767. With one secondary the same gain leaves the result quieter.
    for (size_t i = 0; i < kFrameLength; ++i) {
        int32_t sum = main[i];
        for (const Samples* secondary : secondaries)
            sum += multiply((*secondary)[i], kSecondaryGain);
        out[i] = saturate<int16_t>(multiply(sum, kMixGain));
    }
}

} // namespace

// The step is rounded to the nearest 1/128 sample: 48000 to 44100 Hz gives 139, and 48000 to 24000
// gives 256. m_step must be declared before m_endPhase, whose initializer uses it through
// resamples(). Starting at the end phase means that nothing is pending.
AacPcmState::AacPcmState(uint32_t streamRate, const AacOutputFormat& format)
    : m_requestedChannels(format.channels),
      m_step(format.sampleRate == 0
                 ? kOneSample
                 : std::max(kOneSample, (streamRate * kOneSample + format.sampleRate / 2) / format.sampleRate)),
      // Interpolation needs the next sample, which the frame's last one does not have.
      m_endPhase((resamples() ? kFrameLength - 1 : kFrameLength) * kOneSample), m_phase(m_endPhase) {}

void AacPcmState::load(std::span<const Samples* const, 5> at, size_t channelCount) {
    m_phase = 0;
    m_isMono = channelCount == 1;
    switch (channelCount) {
    case 3:
        mix(*at[1], {at[0]}, m_left);
        mix(*at[2], {at[0]}, m_right);
        break;
    case 4:
        mix(*at[0], {at[2]}, m_left);
        mix(*at[1], {at[3]}, m_right);
        break;
    case 5:
    case 6:
        mix(*at[1], {at[0], at[3]}, m_left);
        mix(*at[2], {at[0], at[4]}, m_right);
        break;
    // Mono goes to both sides, so a request for stereo needs no special case later.
    default: m_left = *at[0]; m_right = *at[m_isMono ? 0 : 1];
    }
}

size_t AacPcmState::deliver(std::span<uint8_t> output) {
    const bool writesStereo = m_requestedChannels == 2 || (m_requestedChannels == 0 && !m_isMono);
    const size_t sampleBytes = writesStereo ? 4 : 2;
    const size_t room = output.size() / sampleBytes;

    // Gathered here first, because the output need not be aligned.
    std::array<int16_t, 2 * kFrameLength> pcm;
    // Rounded up, so that the last step before the end counts: 130944 / 139 gives 943 samples. The
    // phase then stands at 131077, beyond the end, and the unsigned subtraction would wrap without
    // the hasPending test.
    const size_t count = hasPending() ? std::min<size_t>(room, (m_endPhase - m_phase + m_step - 1) / m_step) : 0;
    if (writesStereo) {
        pick<2>(m_left, count, &pcm[0]);
        pick<2>(m_right, count, &pcm[1]);
    } else if (m_isMono) {
        pick<1>(m_left, count, &pcm[0]);
    } else {
        for (size_t i = 0; i < count; ++i)
            pcm[i] = mixedAt(m_phase + i * m_step);
    }
    m_phase += count * m_step;
    if (count > 0)
        std::memcpy(output.data(), pcm.data(), count * sampleBytes);
    return count * sampleBytes;
}

/// Writes the channel's next samples to every `Stride`th place.
template <size_t Stride>
void AacPcmState::pick(const Samples& channel, size_t count, int16_t* out) const {
    if (!resamples()) {
        for (size_t i = 0; i < count; ++i)
            out[i * Stride] = channel[m_phase / kOneSample + i];
        return;
    }
    for (size_t i = 0, phase = m_phase; i < count; ++i, phase += m_step) {
        const int before = channel[phase / kOneSample], after = channel[phase / kOneSample + 1];
        const int fraction = phase % kOneSample;
        // Linear interpolation: at phase 139 the index is 1 and the fraction 11, so between 100
        // and 228 the result is 100 + 128 * 11 / 128 = 111.
        out[i * Stride] = static_cast<int16_t>(before + shiftDown((after - before) * fraction, kPhaseBits));
    }
}

int16_t AacPcmState::mixedAt(size_t phase) const {
    const size_t i = phase / kOneSample;
    const int sum = m_left[i] + m_right[i];
    if (!resamples())
        return static_cast<int16_t>(sum / 2);
    const int rise = m_left[i + 1] + m_right[i + 1] - sum;
    const int fraction = phase % kOneSample;
    // Halving and interpolating share one shift. A sum of 200 that rises by 128, at fraction 64,
    // gives (25600 + 8192) / 256 = 132.
    return saturate<int16_t>(shiftDown((sum << kPhaseBits) + rise * fraction, kPhaseBits + 1));
}

} // namespace aac
