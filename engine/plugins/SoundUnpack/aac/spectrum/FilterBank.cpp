/*
 * Turns each frame's spectrum into 16-bit samples by inverse transform, windowing and overlap-add.
 * A block is twice as long as a frame: its first half is added to what the last call left in
 * m_overlap and becomes sound, and its second half waits there for the next call. Aliasing cancels
 * only where the overlapping halves have matching slopes, so the previous window shape is kept
 * too. One object therefore serves one channel, with its frames in order.
 */
#include "FilterBank.h"

#include "FixedPoint.h"
#include "Imdct.h"

#include <numbers>
#include <numeric>
#include <vector>

namespace aac {
namespace {

using Block = std::array<int32_t, 2 * kFrameLength>;
/// The rising half of a window.
using Slope = std::vector<Q31>;

/// What a short slope leaves of half a long window, on either side.
constexpr size_t kFlatLength = (kFrameLength - kShortLength) / 2;

Slope sineSlope(size_t length) {
    Slope slope;
    // Sampling at half steps makes the squares of slope[i] and slope[length - 1 - i] add up to 1,
    // so overlapping halves keep the level.
    for (size_t i = 0; i < length; ++i)
        slope.push_back(toQ31(std::sin(std::numbers::pi / 2 * (i + 0.5) / length)));
    return slope;
}

Slope kaiserBesselSlope(size_t length, double alpha) {
    std::vector<double> sums;
    for (size_t i = 0; i <= length; ++i) {
        const double fromCentre = 2.0 * i / length - 1;
        sums.push_back(std::cyl_bessel_i(0, std::numbers::pi * alpha * std::sqrt(1 - fromCentre * fromCentre)));
    }
    // The length + 1 kernel values are symmetric, so sums[i] and sums[length - 1 - i] add up to
    // the total. After the root, mirrored values again have squares that add up to 1.
    std::partial_sum(sums.begin(), sums.end(), sums.begin());
    Slope slope;
    for (size_t i = 0; i < length; ++i)
        slope.push_back(toQ31(std::sqrt(sums[i] / sums.back())));
    return slope;
}

const Slope& longSlope(WindowShape shape) {
    static const Slope sine = sineSlope(kFrameLength), kaiserBessel = kaiserBesselSlope(kFrameLength, 4);
    return shape == WindowShape::Sine ? sine : kaiserBessel;
}

const Slope& shortSlope(WindowShape shape) {
    static const Slope sine = sineSlope(kShortLength), kaiserBessel = kaiserBesselSlope(kShortLength, 6);
    return shape == WindowShape::Sine ? sine : kaiserBessel;
}

/// Windows half a block, from its outer edge inwards. A slope shorter than `length` stands in its middle, with zeros
/// outside and the samples left as they are inside.
template <class Iterator>
AAC_VECTORISED void applySlope(Iterator edge, size_t length, const Slope& slope) {
    const Iterator foot = std::fill_n(edge, (length - slope.size()) / 2, 0);
    std::transform(slope.begin(), slope.end(), foot, foot, [](Q31 factor, int32_t x) { return multiply(x, factor); });
}

void transformLong(const Spectrum& spectrum, WindowSequence sequence, WindowShape before, WindowShape shape,
                   Block& block) {
    imdctLong(spectrum, block);
    // The left half meets the previous block and takes its shape, the right half meets the next
    // one. Reverse iterators let the same rising slope serve as the falling one.
    applySlope(block.begin(), kFrameLength,
               sequence == WindowSequence::LongStop ? shortSlope(before) : longSlope(before));
    applySlope(block.rbegin(), kFrameLength,
               sequence == WindowSequence::LongStart ? shortSlope(shape) : longSlope(shape));
}

void transformShort(const Spectrum& spectrum, WindowShape before, WindowShape shape, Block& block) {
    // The pieces are added in, each overlapping the next by kShortLength. They never reach the
    // outer kFlatLength samples on either side, which must be zero.
    block.fill(0);
    std::array<int32_t, 2 * kShortLength> piece;
    for (size_t offset = 0; offset < kFrameLength; offset += kShortLength) {
        imdctShort(std::span(spectrum).subspan(offset).first<kShortLength>(), piece);
        applySlope(piece.begin(), kShortLength, shortSlope(offset == 0 ? before : shape));
        applySlope(piece.rbegin(), kShortLength, shortSlope(shape));
        for (size_t i = 0; i < piece.size(); ++i)
            block[kFlatLength + offset + i] += piece[i];
    }
}

} // namespace

void FilterBank::synthesize(const Spectrum& spectrum, WindowSequence sequence, WindowShape shape, Samples& pcm) {
    Block block;
    if (sequence == WindowSequence::EightShort)
        transformShort(spectrum, m_previousShape, shape, block);
    else
        transformLong(spectrum, sequence, m_previousShape, shape, block);
    // Stored only after the transform, which still needs the shape of the frame before.
    m_previousShape = shape;

    for (size_t i = 0; i < kFrameLength; ++i) {
        const int32_t rounded = (m_overlap[i] + block[i] + (1 << kFractionBits) / 2) >> kFractionBits;
        pcm[i] = static_cast<int16_t>(std::clamp<int32_t>(rounded, INT16_MIN, INT16_MAX));
    }
    std::copy(block.begin() + kFrameLength, block.end(), m_overlap.begin());
}

} // namespace aac
