/*
 * Rebuilds the spectrum of a single channel or a pair from quantized values, in place and in a
 * fixed order of steps. Dequantizing clears the spectrum and fills the coded bands; mid/side
 * decoding, noise and intensity then complete the others or combine the two channels. Noise
 * shaping and dynamic range control come last, on each channel by itself. The noise generator in
 * ToolState moves on with the bands drawn from it, so the order of channels and bands affects the
 * output.
 */
#include "Reconstruction.h"

#include "FixedPoint.h"
#include "NoiseShaping.h"

#include <bit>
#include <vector>

namespace aac {
namespace {

constexpr int kUnityScaleFactor = 100;
constexpr int kUnityDrcLevel = 80;
constexpr int kPowerBits = 18;

/// sign(q) |q|^(4/3), with kPowerBits behind the point. Indexed by q, negative ones too.
const int64_t* fourThirdsPowers() {
    // The pointer returned is to the middle of the table, so q may run from -kMaxMagnitude to
    // kMaxMagnitude. The entry for 0 keeps the vector's initial zero.
    constexpr int kMax = ChannelStream::kMaxMagnitude;
    static const auto table = [] {
        std::vector<int64_t> powers(2 * kMax + 1);
        for (int q = 1; q <= kMax; ++q) {
            powers[kMax + q] = std::llround(std::ldexp(q * std::cbrt(q), kPowerBits));
            powers[kMax - q] = -powers[kMax + q];
        }
        return powers;
    }();
    return &table[kMax];
}

AAC_VECTORISED void dequantize(const Channel& channel) {
    const int64_t* const powers = fourThirdsPowers();
    // Bands without values are skipped below and would otherwise keep the last frame's content.
    channel.spectrum.fill(0);
    channel.stream.info.forEachBand([&](const BandPlace& place) {
        const BandCoding& coding = channel.stream.coding(place);
        if (!coding.hasValues())
            return;
        // Four scale steps double the value, and the octaves move the point from kPowerBits to
        // kFractionBits. For q = 8 and scale 104, the power is 16 and the gain 2, which makes 32.
        const Gain gain = Gain::inQuarters(coding.scale - kUnityScaleFactor, kFractionBits - kPowerBits);
        for (size_t i = place.offset; i < place.offset + place.width; ++i)
            channel.spectrum[i] = gain(powers[channel.stream.quantized[i]]);
    });
}

AAC_VECTORISED void undoMidSide(const Channel& left, const Channel& right, const MidSideMask& mask) {
    left.stream.info.forEachBand([&](const BandPlace& place) {
        const BandCoding& coding = left.stream.coding(place);
        if (!mask.covers(place) || coding.isNoise() || coding.isIntensity())
            return;
        for (size_t i = place.offset; i < place.offset + place.width; ++i) {
            // Both are read before either is overwritten, and in 64 bits, so that the sum cannot
            // overflow before it saturates.
            const int64_t mid = left.spectrum[i], side = right.spectrum[i];
            left.spectrum[i] = saturate(mid + side);
            right.spectrum[i] = saturate(mid - side);
        }
    });
}

void copyIntensity(const Channel& left, const Channel& right, const MidSideMask& mask) {
    right.stream.info.forEachBand([&](const BandPlace& place) {
        const BandCoding& coding = right.stream.coding(place);
        if (!coding.isIntensity())
            return;
        // A scale of 4 halves the left channel, and one of -4 doubles it.
        const Gain gain = Gain::inQuarters(-coding.scale);
        // The codebook and the mask flag each invert the sign, so both together leave it positive.
        const int64_t sign = (coding.codebook == kInvertedIntensityCodebook) != mask.isFlagged(place) ? -1 : 1;
        for (size_t i = place.offset; i < place.offset + place.width; ++i)
            right.spectrum[i] = gain(sign * left.spectrum[i]);
    });
}

/// By Newton's method, from a guess that is at most twice too large.
uint64_t squareRoot(uint64_t value) {
    // The value must not be 0, or a later step would divide by 0. For 16 the guess is 8, and the
    // steps give 5, 4, 4, 4. Even a guess twice too large is within a millionth after four steps,
    // apart from truncation.
    uint64_t root = uint64_t{1} << (std::bit_width(value) + 1) / 2;
    for (int step = 0; step < 4; ++step)
        root = (root + value / root) / 2;
    return root;
}

/// Fills the band with noise whose amplitude, the root of its sum of squares, is 2^(energy / 4).
void fillWithNoise(std::span<int32_t> band, int energy, NoiseGenerator& noise) {
    uint64_t squares = 0;
    for (int32_t& value : band) {
        value = noise.next();
        squares += value * value;
    }
    // Silence cannot be scaled to an amplitude, and squareRoot cannot take 0.
    if (squares == 0)
        return;
    constexpr int kRootBits = 12, kUnitBits = 34;
    // This is 2^34 divided by the root of the sum. Shifting the sum by 24 bits gives the root 12
    // more bits, which the numerator makes up for. A sum of 2^20 has the root 2^10, so the factor
    // is 2^24 and the band's amplitude becomes 2^34, one unit before the gain.
    const auto toUnit =
        static_cast<int64_t>((uint64_t{1} << (kUnitBits + kRootBits)) / squareRoot(squares << 2 * kRootBits));
    const Gain gain = Gain::inQuarters(energy, kFractionBits - kUnitBits);
    for (int32_t& value : band)
        value = gain(value * toUnit);
}

/// The generator as it stood before each band, by window and band.
using NoiseHistory = std::array<std::array<NoiseGenerator, kMaxBands>, kShortWindows>;

/// `generatorFor` answers the generator that a band draws from.
template <class GeneratorFor>
void substituteNoise(const Channel& channel, GeneratorFor generatorFor) {
    channel.stream.info.forEachBand([&](const BandPlace& place) {
        if (const BandCoding& coding = channel.stream.coding(place); coding.isNoise())
            fillWithNoise(place.in(channel.spectrum), coding.scale, generatorFor(place));
    });
}

/// Where both channels have noise in a mid/side band, it is the same noise.
void substitutePairNoise(const Channel& left, const Channel& right, const MidSideMask& mask, NoiseGenerator& noise) {
    NoiseHistory history;
    substituteNoise(left, [&](const BandPlace& place) -> NoiseGenerator& {
        // Saved before the left channel draws, so that the right can repeat the band. The right
        // then advances the saved copy and leaves the shared generator alone.
        history[place.window][place.band] = noise;
        return noise;
    });
    substituteNoise(right, [&](const BandPlace& place) -> NoiseGenerator& {
        return mask.covers(place) && left.stream.coding(place).isNoise() ? history[place.window][place.band] : noise;
    });
}

void controlDynamicRange(const Channel& channel, const AacDrcInfo& drc) {
    if (!drc.isReceived || drc.excludedChannels[channel.index])
        return;
    size_t position = 0;
    for (const AacDrcInfo::Band& band : std::span(drc.bands).first(drc.bandCount)) {
        // The gain is 1 when level and control add up to kUnityDrcLevel, and 24 steps make a
        // factor of 2.
        const int steps = drc.referenceLevel + band.control - kUnityDrcLevel;
        const Gain gain(band.attenuates ? -steps : steps);
        // The position carries over, so a band starts where the last one ended: a top of 9 reaches
        // up to coefficient 39. A top no higher than the one before changes nothing.
        for (; position < (band.top + 1) * 4; ++position)
            channel.spectrum[position] = gain(channel.spectrum[position]);
    }
}

void finish(const Channel& channel, const AacDrcInfo& drc) {
    // Shaping goes first, because its filters feed each output into the next and would spread any
    // gain applied earlier.
    shapeNoise(channel.stream, channel.spectrum);
    controlDynamicRange(channel, drc);
}

} // namespace

void reconstructSingle(const Channel& channel, ToolState& state) {
    dequantize(channel);
    substituteNoise(channel, [&](const BandPlace&) -> NoiseGenerator& { return state.noise; });
    finish(channel, state.drc);
}

void reconstructPair(const Channel& left, const Channel& right, const MidSideMask& mask, ToolState& state) {
    dequantize(left);
    dequantize(right);
    // Noise and intensity come after this because they write over whole bands, which must not be
    // mixed again. Intensity is last of the three, as it copies the finished left band, noise
    // included, but still before shaping, which each channel does with its own filters.
    undoMidSide(left, right, mask);
    substitutePairNoise(left, right, mask, state.noise);
    copyIntensity(left, right, mask);
    finish(left, state.drc);
    finish(right, state.drc);
}

} // namespace aac
