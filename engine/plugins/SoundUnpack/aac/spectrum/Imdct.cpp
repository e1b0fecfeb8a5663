// The transform is a DCT-IV unfolded by its symmetries, and that is a complex FFT of half its size between two
// rotations.
#include "Imdct.h"

#include "engine/plugins/SoundUnpack/aac/Basics.h"

#include <bit>
#include <numbers>

namespace aac {
namespace {

using Complex = Imdct::Complex;

Complex operator+(Complex a, Complex b) {
    return {a.re + b.re, a.im + b.im};
}

Complex operator-(Complex a, Complex b) {
    return {a.re - b.re, a.im - b.im};
}

/// `by` is in Q31. Truncating is good enough: the values have many more bits than the output.
Complex rotate(Complex a, Complex by) {
    return {static_cast<int32_t>((int64_t{a.re} * by.re - int64_t{a.im} * by.im) >> 31),
            static_cast<int32_t>((int64_t{a.re} * by.im + int64_t{a.im} * by.re) >> 31)};
}

Complex clockwise(double turns) {
    const double angle = -2 * std::numbers::pi * turns;
    return {toQ31(std::cos(angle)), toQ31(std::sin(angle))};
}

/// Block floating point. No value inside the FFT exceeds the sum of the input's magnitudes: this is how many bits the
/// input may be shifted left, or if negative must be shifted right, for that sum to take 30 bits.
int headroomOf(std::span<const int32_t> coefficients) {
    uint64_t sum = 0;
    for (const int64_t coefficient : coefficients)
        sum += std::abs(coefficient);
    return 30 - static_cast<int>(std::bit_width(sum));
}

} // namespace

const Imdct& Imdct::forLongWindows() {
    static const Imdct transform(kFrameLength);
    return transform;
}

const Imdct& Imdct::forShortWindows() {
    static const Imdct transform(kShortLength);
    return transform;
}

Imdct::Imdct(size_t coefficientCount) {
    const size_t points = coefficientCount / 2;
    for (size_t i = 0; i < points; ++i) {
        m_rotations.push_back(clockwise((i + 0.125) / (2 * coefficientCount)));
        m_roots.push_back(clockwise(double(i) / points));
        m_bitReversed.push_back(i == 0 ? 0 : m_bitReversed[i / 2] / 2 + i % 2 * points / 2);
    }
}

void Imdct::transform(std::span<const int32_t> coefficients, std::span<int32_t> samples) const {
    const size_t size = coefficients.size(), half = size / 2;
    const int headroom = headroomOf(coefficients);
    const auto scaleIn = [shift = 31 - headroom](int64_t value) { return static_cast<int32_t>(value << 31 >> shift); };
    // Undoes the block scaling and divides by the size.
    const auto scaleOut = [shift = 8 + headroom + std::countr_zero(size)](int64_t value) {
        return static_cast<int32_t>(std::clamp<int64_t>(shiftDown(value << 8, shift), -kOutputLimit, kOutputLimit));
    };

    std::array<Complex, kFrameLength / 2> points;
    for (size_t i = 0; i < half; ++i) {
        const Complex pair{scaleIn(coefficients[2 * i]), scaleIn(coefficients[size - 1 - 2 * i])};
        points[m_bitReversed[i]] = rotate(pair, m_rotations[i]);
    }
    fft(std::span(points).first(half));

    // The middle of the block is the DCT, backwards and negated. Its two ends mirror it.
    const std::span middle = samples.subspan(half, size);
    for (size_t i = 0; i < half; ++i) {
        const Complex pair = rotate(points[i], m_rotations[i]);
        middle[size - 1 - 2 * i] = scaleOut(-pair.re);
        middle[2 * i] = scaleOut(pair.im);
    }
    for (size_t i = 0; i < half; ++i) {
        samples[half - 1 - i] = -middle[i];
        samples[half + size + i] = middle[size - 1 - i];
    }
}

// Decimation in time, in radix 4 after one stage of radix 2 where the size needs it.
void Imdct::fft(std::span<Complex> points) const {
    const size_t size = points.size();
    size_t quarter = 1;
    if (std::countr_zero(size) % 2 != 0) {
        for (size_t i = 0; i < size; i += 2) {
            const Complex a = points[i], b = points[i + 1];
            points[i] = a + b;
            points[i + 1] = a - b;
        }
        quarter = 2;
    }
    for (; quarter < size; quarter *= 4) {
        const size_t stride = size / (4 * quarter);
        for (size_t k = 0; k < quarter; ++k) {
            const Complex once = m_roots[k * stride], twice = m_roots[2 * k * stride], thrice = m_roots[3 * k * stride];
            for (size_t i = k; i < size; i += 4 * quarter) {
                const Complex a = points[i], b = rotate(points[i + quarter], twice);
                const Complex c = rotate(points[i + 2 * quarter], once), d = rotate(points[i + 3 * quarter], thrice);
                const Complex turned{c.im - d.im, d.re - c.re};
                points[i] = (a + b) + (c + d);
                points[i + quarter] = (a - b) + turned;
                points[i + 2 * quarter] = (a + b) - (c + d);
                points[i + 3 * quarter] = (a - b) - turned;
            }
        }
    }
}

} // namespace aac
