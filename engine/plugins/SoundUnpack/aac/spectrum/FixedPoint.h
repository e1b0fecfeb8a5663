// The decoder's integer arithmetic. Floating point serves only to compute tables, once.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

/// Compiles a function, with all that it calls, a second time for processors that multiply eight values at once. The
/// loader picks one, and does so too early for the thread sanitizer.
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__) && !defined(__clang__)
#define AAC_VECTORISED [[gnu::target_clones("avx2", "default"), gnu::flatten]]
#else
#define AAC_VECTORISED
#endif

namespace aac {

template <class Integer = int32_t>
constexpr Integer saturate(int64_t value) {
    return static_cast<Integer>(
        std::clamp<int64_t>(value, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()));
}

/// Divides by a power of two, rounding to nearest.
constexpr int64_t shiftDown(int64_t value, int bits) {
    return (value + (int64_t{1} << bits >> 1)) >> bits;
}

/// A factor from -1 to just below 1, with 31 bits behind the point.
using Q31 = int32_t;

inline Q31 toQ31(double factor) {
    return saturate(std::llround(std::ldexp(factor, 31)));
}

constexpr int32_t multiply(int32_t value, Q31 factor) {
    return static_cast<int32_t>(shiftDown(int64_t{value} * factor, 31));
}

/// A factor of 2^(steps / 24), which covers the quarter octaves of scale factors and the finer steps of dynamic range
/// control.
class Gain {
public:
    static constexpr int kStepsPerOctave = 24;

    explicit Gain(int steps) {
        const int remainder = (steps % kStepsPerOctave + kStepsPerOctave) % kStepsPerOctave;
        m_mantissa = mantissas()[remainder];
        m_shift = std::clamp(kMantissaBits - (steps - remainder) / kStepsPerOctave, 0, kLongestShift);
    }

    /// 2^(quarters / 4 + octaves).
    static Gain inQuarters(int quarters, int octaves = 0) {
        return Gain(quarters * (kStepsPerOctave / 4) + octaves * kStepsPerOctave);
    }

    /// For values of up to 36 bits. Saturates.
    int32_t operator()(int64_t value) const { return saturate(shiftDown(value * m_mantissa, m_shift)); }

private:
    static constexpr int kMantissaBits = 24;
    static constexpr int kLongestShift = 62;

    static const std::array<int32_t, kStepsPerOctave>& mantissas() {
        static const auto table = [] {
            std::array<int32_t, kStepsPerOctave> powers;
            for (int step = 0; step < kStepsPerOctave; ++step)
                powers[step] =
                    static_cast<int32_t>(std::lround(std::exp2(kMantissaBits + double(step) / kStepsPerOctave)));
            return powers;
        }();
        return table;
    }

    int64_t m_mantissa;
    int m_shift;
};

} // namespace aac
