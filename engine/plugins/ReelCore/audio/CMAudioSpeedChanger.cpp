/*
 * Resamples PCM by moving a fixed-point position through the input and blending the two frames
 * around it. SetInput carries over what the position overshot, and Process either copies bytes or
 * interpolates; both paths advance the position that Remaining is worked out from. A caller sets
 * an input and then calls Process until nothing remains.
 */
#include "CMAudioSpeedChanger.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFractionBits = 7;
constexpr uint32_t kMaxBits = 64;

// The difference of two 64-bit samples needs 65 bits, and multiplying it by the fraction adds 7
// more.
__extension__ using WideSample = __int128;

} // namespace

QM2Result CMAudioSpeedChanger::SetInput(std::span<const uint8_t> pcm, uint32_t bits, uint32_t channels) {
    if (pcm.empty() || bits < 8 || bits > kMaxBits || channels < 1 || channels > 2)
        return QM2_ERR_INVALID_PARAM;
    // This has to run before the members below change, since frameCount() still describes the old
    // input. If 100 frames were played at factor 3, the position ended at frame 102, so the new
    // input starts at frame 2.
    m_position -= std::min(m_position, frameCount() * kOneFrameSteps);
    m_cutFrameBytes = 0;
    m_input = pcm;
    m_sampleBytes = bits / 8;
    m_channels = channels;
    return QM2_OK;
}

size_t CMAudioSpeedChanger::Remaining() const {
    return m_input.size() - std::min(m_input.size(), readOffset());
}

QM2Result CMAudioSpeedChanger::Process(float factor, std::span<uint8_t> output, size_t& produced) {
    produced = 0;
    if (!(factor > 0) || output.empty())
        return QM2_ERR_INVALID_PARAM;
    if (factor == 1.0F) {
        copy(output, produced);
        return QM2_OK;
    }
    // A frame that a copy cut is played whole.
    m_cutFrameBytes = 0;
    // Factor 1.5 gives 192 steps. The minimum of 1 keeps a tiny factor from standing still.
    const size_t step = std::max(1L, std::lround(factor * kOneFrameSteps));
    for (; m_position / kOneFrameSteps < frameCount() && produced + frameBytes() <= output.size();
         produced += frameBytes()) {
        interpolate(output.subspan(produced, frameBytes()));
        m_position += step;
    }
    // Part of a frame cannot be played at another speed; once the whole frames are used it goes too.
    if (m_position / kOneFrameSteps >= frameCount())
        m_cutFrameBytes = m_input.size() % frameBytes();
    return QM2_OK;
}

void CMAudioSpeedChanger::copy(std::span<uint8_t> output, size_t& produced) {
    const size_t from = std::min(m_input.size(), readOffset());
    produced = std::min(m_input.size() - from, output.size());
    std::copy_n(m_input.begin() + static_cast<std::ptrdiff_t>(from), produced, output.begin());
    const size_t to = from + produced;
    // A copy can stop inside a frame: with 4-byte frames, 10 bytes put the position at frame 2 and
    // leave 2 cut bytes, after which the next copy goes on.
    m_position = to / frameBytes() * kOneFrameSteps;
    m_cutFrameBytes = to % frameBytes();
}

int64_t CMAudioSpeedChanger::sample(size_t frame, size_t channel) const {
    const auto bytes = m_input.subspan(frame * frameBytes() + channel * m_sampleBytes, m_sampleBytes);
    if (m_sampleBytes == 1)
        return bytes[0];
    // Reading the top byte as signed carries the sign into the wide value: the bytes FE FF give
    // -1, then -256 | 0xFE, which is -2.
    int64_t value = static_cast<int8_t>(bytes.back());
    for (size_t index = m_sampleBytes - 1; index-- > 0;)
        value = value << 8 | bytes[index];
    return value;
}

void CMAudioSpeedChanger::interpolate(std::span<uint8_t> outputFrame) const {
    const size_t frame = m_position / kOneFrameSteps;
    // The last frame is held: sliding towards zero would click at the end of every input.
    const size_t following = std::min(frame + 1, frameCount() - 1);
    const WideSample fraction = m_position % kOneFrameSteps;
    auto out = outputFrame.begin();
    for (size_t channel = 0; channel < m_channels; ++channel) {
        const WideSample first = sample(frame, channel);
        // Between 100 and 200 at fraction 32, this gives 100 + (100 * 32 >> 7) = 125.
        const WideSample value = first + ((sample(following, channel) - first) * fraction >> kFractionBits);
        for (size_t byte = 0; byte < m_sampleBytes; ++byte)
            *out++ = static_cast<uint8_t>(value >> 8 * byte);
    }
}
