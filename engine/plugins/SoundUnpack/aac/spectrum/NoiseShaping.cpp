/*
 * Runs each filter of a channel over its range of bands, in place. The transmitted indices become
 * reflection coefficients, these become a direct-form predictor, and the predictor is applied
 * upwards or downwards in frequency. Filters must be taken in stream order, since each range
 * begins where the previous one of the same window ended.
 */
#include "NoiseShaping.h"

#include "FixedPoint.h"

#include <numbers>

namespace aac {
namespace {

/// A predictor's coefficients add up to less than 2^12, so a filter's sum of products fits 64 bits.
constexpr int kPredictorBits = 20;
using Predictor = std::array<int32_t, TnsFilter::kMaxOrder>;

// Takes an index from -8 to 7 and a resolution of 3 or 4 bits. The half step in the divisor keeps
// the sine short of 1: at 4 bits, index 7 gives sin(7 / 7.5 * 90 degrees), about 0.995.
Q31 reflectionCoefficient(int index, unsigned resolutionBits) {
    constexpr int kLowestIndex = -8;
    static const auto tables = [] {
        std::array<std::array<Q31, 16>, 2> sines;
        for (unsigned fine = 0; fine < 2; ++fine) {
            for (int i = kLowestIndex; i < -kLowestIndex; ++i) {
                const double quarterTurn = (4 << fine) + (i < 0 ? 0.5 : -0.5);
                sines[fine][i - kLowestIndex] = toQ31(std::sin(i / quarterTurn * std::numbers::pi / 2));
            }
        }
        return sines;
    }();
    return tables[resolutionBits - 3][index - kLowestIndex];
}

/// The step-up recursion from reflection coefficients to the direct form.
Predictor predictorOf(const TnsFilter& filter) {
    Predictor predictor{};
    for (unsigned order = 0; order < filter.order; ++order) {
        const Q31 reflection = reflectionCoefficient(filter.coefficients[order], filter.resolutionBits);
        // The update reads the lower order mirrored, so it needs a copy that it does not
        // overwrite. Reflections 0.5 and 0.5 give first {0.5}, then {0.5 + 0.5 * 0.5, 0.5} =
        // {0.75, 0.5}.
        const Predictor lower = predictor;
        for (unsigned i = 0; i < order; ++i)
            predictor[i] += multiply(lower[order - 1 - i], reflection);
        predictor[order] = multiply(1 << kPredictorBits, reflection);
    }
    return predictor;
}

template <class Iterator>
void runFilter(const TnsFilter& filter, Iterator first, Iterator last) {
    const Predictor predictor = predictorOf(filter);
    for (Iterator value = first; value != last; ++value) {
        int64_t sum = int64_t{*value} << kPredictorBits;
        // The first values have fewer predecessors, and nothing outside the range may be read. The
        // predecessors are already filtered, which makes this an all-pole filter.
        const ptrdiff_t taps = std::min<ptrdiff_t>(filter.order, value - first);
        for (ptrdiff_t i = 0; i < taps; ++i)
            sum -= int64_t{predictor[i]} * value[-1 - i];
        *value = saturate(shiftDown(sum, kPredictorBits));
    }
}

} // namespace

void shapeNoise(const ChannelStream& stream, Spectrum& spectrum) {
    const Bands& bands = *stream.info.bands;
    const auto offsetOf = [&](unsigned band) {
        return bands.offsets[std::min({band, bands.tnsCount, stream.info.usedBands})];
    };
    std::array<unsigned, kShortWindows> tops;
    tops.fill(bands.count);
    for (const TnsFilter& filter : std::span(stream.tnsFilters).first(stream.tnsFilterCount)) {
        unsigned& top = tops[filter.window];
        const size_t end = offsetOf(top);
        // The top moves by the full band count, while offsetOf limits only the offsets. With 49
        // bands and a limit of 40, a filter of 20 bands covers 29 to 39, and one of 5 bands covers
        // nothing.
        top -= std::min(top, filter.bandCount);
        const size_t start = offsetOf(top);
        const std::span range = std::span(spectrum).subspan(filter.window * kShortLength + start, end - start);
        if (filter.runsDownwards)
            runFilter(filter, range.rbegin(), range.rend());
        else
            runFilter(filter, range.begin(), range.end());
    }
}

} // namespace aac
