// The transform is a DCT-IV unfolded by its symmetries, and that is a complex FFT of half its size between two
// rotations.
#include "Imdct.h"

#include "FixedPoint.h"

#include <bit>
#include <numbers>

namespace aac {
namespace {

/// The most bits that a value inside the FFT, and one that comes out of the transform, may take.
constexpr int kInnerBits = 30;
constexpr int kOutputBits = 28;

struct Complex {
    int32_t re, im;

    Complex operator+(Complex other) const { return {re + other.re, im + other.im}; }
    Complex operator-(Complex other) const { return {re - other.re, im - other.im}; }

    /// `by` is in Q31. Truncating is good enough: the values have seven bits or more beyond the output's.
    Complex rotated(Complex by) const {
        return {static_cast<int32_t>((int64_t{re} * by.re - int64_t{im} * by.im) >> 31),
                static_cast<int32_t>((int64_t{re} * by.im + int64_t{im} * by.re) >> 31)};
    }
};

/// Complex numbers with their parts kept apart, as vector instructions like them.
template <size_t Size>
struct Points {
    std::array<int32_t, Size> re, im;

    Complex operator[](size_t i) const { return {re[i], im[i]}; }
    void set(size_t i, Complex value) {
        re[i] = value.re;
        im[i] = value.im;
    }
};

/// Clockwise turns by (i + offset) * step.
template <size_t Size>
Points<Size> makeTurns(double step, double offset = 0) {
    Points<Size> turns;
    for (size_t i = 0; i < Size; ++i) {
        const double angle = -2 * std::numbers::pi * (i + offset) * step;
        turns.set(i, {toQ31(std::cos(angle)), toQ31(std::sin(angle))});
    }
    return turns;
}

template <size_t Size>
const Points<Size / 2> kRotations = makeTurns<Size / 2>(0.5 / Size, 0.125);

template <size_t Quarter, int Power>
const Points<Quarter> kTwiddles = makeTurns<Quarter>(0.25 * Power / Quarter);

template <size_t Size>
constexpr auto kBitReversed = [] {
    std::array<uint16_t, Size> reversed{};
    for (size_t i = 1; i < Size; ++i)
        reversed[i] = reversed[i / 2] / 2 + i % 2 * Size / 2;
    return reversed;
}();

/// The transform of four points.
std::array<Complex, 4> butterfly(Complex a, Complex b, Complex c, Complex d) {
    const Complex turned{b.im - d.im, d.re - b.re};
    return {(a + c) + (b + d), (a - c) + turned, (a + c) - (b + d), (a - c) - turned};
}

/// The transforms of the points that lie `Stride` apart, of which there are four or eight.
template <size_t Size, size_t Stride>
void transformStrided(Points<Size>& points) {
    for (size_t i = 0; i < Stride; ++i) {
        const auto fourFrom = [&](size_t first) {
            return butterfly(points[first], points[first + Size / 4], points[first + Size / 2],
                             points[first + Size * 3 / 4]);
        };
        const auto even = fourFrom(i);
        if constexpr (Size == 4 * Stride) {
            for (size_t k = 0; k < 4; ++k)
                points.set(i + k * Stride, even[k]);
        } else {
            constexpr Q31 kRootHalf = 1518500250;
            const auto [a, b, c, d] = fourFrom(i + Stride);
            const std::array odd{a, b.rotated({kRootHalf, -kRootHalf}), Complex{c.im, -c.re},
                                 d.rotated({-kRootHalf, -kRootHalf})};
            for (size_t k = 0; k < 4; ++k) {
                points.set(i + k * Stride, even[k] + odd[k]);
                points.set(i + (k + 4) * Stride, even[k] - odd[k]);
            }
        }
    }
}

/// Joins neighbouring transforms of `Quarter` points four at a time, and goes on until there is one.
template <size_t Quarter, size_t Size>
void joinByFours(Points<Size>& points) {
    for (size_t start = 0; start < Size; start += 4 * Quarter) {
        for (size_t k = 0; k < Quarter; ++k) {
            const size_t i = start + k;
            const auto joined = butterfly(points[i], points[i + 2 * Quarter].rotated(kTwiddles<Quarter, 1>[k]),
                                          points[i + Quarter].rotated(kTwiddles<Quarter, 2>[k]),
                                          points[i + 3 * Quarter].rotated(kTwiddles<Quarter, 3>[k]));
            for (size_t part = 0; part < 4; ++part)
                points.set(i + part * Quarter, joined[part]);
        }
    }
    if constexpr (4 * Quarter < Size)
        joinByFours<4 * Quarter>(points);
}

/// Decimation in time. The smallest transforms come before the reordering, while they still lie side by side.
template <size_t Size>
Points<Size> fft(Points<Size>& input) {
    constexpr size_t kSmallest = std::countr_zero(Size) % 2 != 0 ? 8 : 4, kCount = Size / kSmallest;
    transformStrided<Size, kCount>(input);
    Points<Size> output;
    for (size_t i = 0; i < kCount; ++i) {
        for (size_t k = 0; k < kSmallest; ++k)
            output.set(i * kSmallest + k, input[kBitReversed<kCount>[i] + k * kCount]);
    }
    joinByFours<kSmallest>(output);
    return output;
}

/// Block floating point. No value inside the FFT exceeds the sum of the input's magnitudes: this is by how many bits
/// that sum is too large.
template <size_t Size>
int excessBitsOf(std::span<const int32_t, Size> coefficients) {
    constexpr int kSizeBits = std::countr_zero(Size);
    uint32_t sum = Size; // for what the shifts drop
    for (const int32_t coefficient : coefficients)
        sum += std::abs(coefficient >> kSizeBits);
    return std::max(static_cast<int>(std::bit_width(sum)) + kSizeBits - kInnerBits, 0);
}

template <size_t Size>
void imdct(std::span<const int32_t, Size> coefficients, std::span<int32_t, 2 * Size> samples) {
    constexpr size_t kHalf = Size / 2;
    const int excess = excessBitsOf(coefficients);
    Points<kHalf> pairs;
    for (size_t i = 0; i < kHalf; ++i)
        pairs.set(i, {coefficients[2 * i] >> excess, coefficients[2 * i + 1] >> excess});
    std::ranges::reverse(pairs.im);
    for (size_t i = 0; i < kHalf; ++i)
        pairs.set(i, pairs[i].rotated(kRotations<Size>[i]));

    Points<kHalf> points = fft(pairs);

    // Divides by the size and undoes the scaling, though not for a block that is far beyond clipping either way.
    const int shift = std::max(std::countr_zero(Size) - excess, kInnerBits - kOutputBits);
    const int32_t rounding = 1 << (shift - 1);
    for (size_t i = 0; i < kHalf; ++i) {
        const Complex point = points[i].rotated(kRotations<Size>[i]);
        points.set(i, {(rounding - point.re) >> shift, (rounding + point.im) >> shift});
    }
    // The middle of the block is the DCT, backwards and negated. Its two ends mirror it.
    const auto middle = samples.subspan(kHalf, Size);
    for (size_t i = 0; i < kHalf; ++i) {
        middle[2 * i] = points.im[i];
        middle[2 * i + 1] = points.re[kHalf - 1 - i];
    }
    for (size_t i = 0; i < kHalf; ++i) {
        samples[i] = -middle[kHalf - 1 - i];
        samples[kHalf + Size + i] = middle[Size - 1 - i];
    }
}

} // namespace

AAC_VECTORISED void imdctLong(std::span<const int32_t, kFrameLength> coefficients,
                              std::span<int32_t, 2 * kFrameLength> samples) {
    imdct(coefficients, samples);
}

AAC_VECTORISED void imdctShort(std::span<const int32_t, kShortLength> coefficients,
                               std::span<int32_t, 2 * kShortLength> samples) {
    imdct(coefficients, samples);
}

} // namespace aac
