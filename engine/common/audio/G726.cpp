// The blocks of ITU-T G.726, 4.2, whose names are given in capitals. Signals have 14 bits; scales are logarithms.
#include "G726.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace {

constexpr unsigned kSignBit = 8;
constexpr unsigned kAllBits = 15;

/// What belongs to each magnitude of a code word at 32 kbit/s.
struct Level {
    int threshold;    ///< the least normalised logarithm that is coded so (QUAN)
    int logarithm;    ///< RECONST
    int scaleWeight;  ///< FUNCTW
    int changeWeight; ///< FUNCTF
};
// Thresholds must ascend for the search in quantize(). The first lies below every possible
// logarithm, so a level is always found. The logarithm -2048 stays negative at any 13-bit scale,
// so level 0 reconstructs to zero.
constexpr std::array<Level, 8> kLevels{{{INT16_MIN, -2048, -12, 0},
                                        {-124, 4, 18, 0},
                                        {80, 135, 41, 0},
                                        {178, 213, 64, 1},
                                        {246, 273, 112, 1},
                                        {300, 323, 198, 1},
                                        {349, 373, 355, 3},
                                        {400, 425, 1122, 7}}};

constexpr int kMinScale = 544;
constexpr int kMaxScale = 5120;
constexpr int kIdleScale = 1536;
constexpr int kFullSpeed = 256;
// Coefficients count 16384 as 1, so this is 0.75 and the sum limit below is 0.9375.
constexpr int kSecondPoleLimit = 12288;
constexpr int kPoleSumLimit = 15360;
constexpr int kToneThreshold = -11776;

int bitWidth(int magnitude) {
    return static_cast<int>(std::bit_width(static_cast<unsigned>(magnitude)));
}

/// ADDA and ANTILOG.
int magnitudeOf(const Level& level, int scale) {
    // 128 steps make one doubling: the quotient is the exponent, the remainder a linear fraction.
    // Level 3 at scale 1536 gives 213 + 384 = 597, that is 4 and 85, and (128 + 85) << 4 >> 7 =
    // 26.
    const int logarithm = level.logarithm + (scale >> 2);
    return logarithm < 0 ? 0 : (128 + logarithm % 128) << (logarithm / 128) >> 7;
}

template <class History>
void remember(History& history, typename History::value_type latest) {
    // Index 0 is the newest entry; the oldest drops out.
    std::shift_right(history.begin(), history.end(), 1);
    history.front() = latest;
}

} // namespace

std::array<int16_t, 2> G726::decode(uint8_t byte) {
    // Braces evaluate left to right, which matters because each call adapts the state that the
    // next one uses.
    return {decodeSample(byte >> 4), decodeSample(byte & kAllBits)};
}

uint8_t G726::encode(int16_t first, int16_t second) {
    // Coded in its own statement because the operands of | have no fixed order, and the first
    // sample must adapt the state before the second.
    const unsigned high = encodeSample(first);
    return static_cast<uint8_t>(high << 4 | encodeSample(second));
}

int16_t G726::decodeSample(unsigned code) {
    // Times 4 turns 14 bits back into 16. A signal of 9000 would become 36000, so it is clamped to
    // 32767.
    return static_cast<int16_t>(std::clamp<int>(reconstruct(code, estimate()) * 4, INT16_MIN, INT16_MAX));
}

unsigned G726::encodeSample(int16_t sample) {
    const Estimate expected = estimate();
    const unsigned code = quantize((sample >> 2) - expected.signal, expected.scale);
    // The encoder decodes its own code word, so that its predictor and scales follow the same path
    // as the decoder's. The returned signal is not needed.
    reconstruct(code, expected);
    return code;
}

// FLOATA and FLOATB.
G726::Float G726::toFloat(bool isNegative, int magnitude) {
    const int exponent = bitWidth(magnitude);
    // Six mantissa bits with the top one set: 100 has exponent 7 and mantissa 6400 >> 7 = 50. Zero
    // takes mantissa 32 with exponent 0.
    return {isNegative, exponent, magnitude == 0 ? 32 : magnitude << 6 >> exponent};
}

// FMULT.
int G726::multiply(int coefficient, Float signal) {
    const Float factor = toFloat(coefficient < 0, std::abs(coefficient >> 2) & 0x1FFF);
    // The shift below can reach 28 places, which with an eight-bit mantissa needs more than 32
    // bits. The result is twice the true product, which estimate() halves after summing: 8192
    // (0.5) times 100 gives 103.
    const int64_t mantissa = (factor.mantissa * signal.mantissa + 48) >> 4;
    const int magnitude = static_cast<int>(mantissa << (factor.exponent + signal.exponent) >> 19 & 0x7FFF);
    return factor.isNegative != signal.isNegative ? -magnitude : magnitude;
}

// LOG, SUBTB and QUAN. The code word of all zeros is never sent.
unsigned G726::quantize(int difference, int scale) {
    const int magnitude = std::abs(difference);
    const int exponent = std::max(bitWidth(magnitude) - 1, 0);
    // The inverse of magnitudeOf(): 26 has exponent 4 and fraction 80, so 592 - 384 = 208 at scale
    // 1536, which falls in level 3.
    const int logarithm = exponent * 128 + (magnitude << 7 >> exponent) % 128 - (scale >> 2);
    const auto level = static_cast<unsigned>(std::ranges::upper_bound(kLevels, logarithm, {}, &Level::threshold) -
                                             kLevels.begin() - 1);
    // Negative codes are complements, so -26 is sent as 15 - 3 = 12. Level 0 becomes 15 for either
    // sign.
    return difference < 0 || level == 0 ? kAllBits - level : level;
}

// ACCUM, LIMA and MIX. The sums wrap at 16 bits.
G726::Estimate G726::estimate() const {
    int zeroSection = 0;
    for (size_t i = 0; i < m_zeros.size(); ++i)
        zeroSection += multiply(m_zeros[i], m_differences[i]);
    const int signal = zeroSection + multiply(m_poles[0], m_signals[0]) + multiply(m_poles[1], m_signals[1]);
    return {static_cast<int16_t>(signal) >> 1, static_cast<int16_t>(zeroSection) >> 1,
            mixScales(m_fastScale, m_slowScale, m_speed)};
}

// LIMA and MIX.
int G726::mixScales(int fastScale, int slowScale, int speed) {
    constexpr int kScaleBits = 0x1FFF;
    // 64 means the fast scale alone, 0 the slow one alone. With fast 1000, slow 544 and speed 128
    // the weight is 32 and the result 544 + 228 = 772.
    const int weight = speed >= kFullSpeed ? 64 : speed >> 2;
    const int slow = slowScale >> 6;
    const int difference = fastScale - slow;
    const int product = std::abs(difference) * weight >> 6;
    return (slow + (difference < 0 ? -product : product)) & kScaleBits;
}

/// Answers the signal that the code word stands for, and adapts to it.
int G726::reconstruct(unsigned code, const Estimate& estimate) {
    const bool isNegative = code & kSignBit;
    const unsigned level = isNegative ? kAllBits - code : code;
    const int magnitude = magnitudeOf(kLevels[level], estimate.scale);
    const int difference = isNegative ? -magnitude : magnitude;
    const int signal = static_cast<int16_t>(estimate.signal + difference);

    // Judged before anything adapts, since it needs the tone flag and slow scale left by the
    // previous sample.
    const bool startsAfresh = isTransition(magnitude);
    adaptPoles(estimate.zeroSection + difference);
    adaptZeros(isNegative, magnitude);
    // Taken from the new second pole, and set before adaptScale(), which reads it.
    m_hasTone = m_poles[1] < kToneThreshold;
    adaptScale(level, estimate.scale);
    remember(m_signals, toFloat(signal < 0, std::abs(signal) & 0x7FFF));
    // Comes last so that it overrides the adaptation above. The signal histories and both scales
    // survive.
    if (startsAfresh) { // TRIGA and TRIGB
        m_poles = {};
        m_zeros = {};
        m_hasTone = false;
        m_speed = kFullSpeed;
    }
    return signal;
}

// TRANS: a large difference during a tone.
bool G726::isTransition(int magnitude) const {
    const int exponent = m_slowScale >> 15;
    // The slow scale turned linear: its top bits are the exponent, the next five the fraction. At
    // 34816 this is (32 + 2) << 1 = 68, and three quarters of it, 51, is the limit.
    const int threshold = exponent > 9 ? 31 << 10 : (32 + (m_slowScale >> 10) % 32) << exponent;
    return m_hasTone && magnitude > (threshold + threshold / 2) / 2;
}

// UPA2, LIMC, UPA1 and LIMD.
void G726::adaptPoles(int partialSignal) {
    const bool isNegative = partialSignal < 0;
    const auto agreementWith = [&](size_t past) {
        return partialSignal == 0 ? 0 : isNegative == m_partialWasNegative[past] ? 1 : -1;
    };
    auto& [first, second] = m_poles;
    // Signs that agree with the past push a pole up, opposite ones push it down, and a zero
    // partial signal leaves only the decay.
    const int pull = agreementWith(1) * 16384 - agreementWith(0) * 4 * std::clamp(first, -8191, 8191);
    second = std::clamp(second + (pull >> 7) - (second >> 7), -kSecondPoleLimit, kSecondPoleLimit);
    // The range depends on the second pole just updated: at 12288 the first must stay within 3072
    // of zero.
    first = std::clamp(first + agreementWith(0) * 192 - (first >> 8), second - kPoleSumLimit, kPoleSumLimit - second);
    remember(m_partialWasNegative, isNegative);
}

// XOR and UPB.
void G726::adaptZeros(bool isNegative, int magnitude) {
    for (size_t i = 0; i < m_zeros.size(); ++i) {
        const int gain = magnitude == 0 ? 0 : isNegative == m_differences[i].isNegative ? 128 : -128;
        // A 256th leaks away each time. From 1024, agreeing signs give 1148 and a zero difference
        // gives 1020.
        m_zeros[i] = static_cast<int16_t>(m_zeros[i] + gain - (m_zeros[i] >> 8));
    }
    remember(m_differences, toFloat(isNegative, magnitude));
}

// FILTD, LIMB and FILTE for the scale; FILTA, FILTB, SUBTC and FILTC for the speed at which it adapts.
void G726::adaptScale(unsigned level, int scale) {
    const Level& weights = kLevels[level];
    // Starts from the mixed scale, not the previous fast one. Level 7 at 1536 gives 1536 + (35904
    // - 1536 >> 5) = 2610.
    m_fastScale = std::clamp(scale + ((weights.scaleWeight * 32 - scale) >> 5), kMinScale, kMaxScale);
    // Settles at 64 times the fast scale, hence the six fraction bits.
    m_slowScale += m_fastScale + (-m_slowScale >> 6);

    m_shortAverage += (weights.changeWeight * 512 - m_shortAverage) >> 5;
    m_longAverage += (weights.changeWeight * 2048 - m_longAverage) >> 7;
    // The short average is multiplied by 4 to match the long one's units. Steady input draws the
    // speed towards 0, anything else towards 512. As mixScales() caps it at 256, the excess delays
    // the return to the slow scale.
    const bool isSteady =
        scale >= kIdleScale && !m_hasTone && std::abs(m_shortAverage * 4 - m_longAverage) < m_longAverage >> 3;
    m_speed += ((isSteady ? 0 : 2 * kFullSpeed) - m_speed) >> 4;
}
