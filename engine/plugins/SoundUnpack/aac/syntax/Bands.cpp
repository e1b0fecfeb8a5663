// The scale-factor bands (ISO/IEC 14496-3, 4.5.4) and the reach of temporal noise shaping (4.6.9.4).
#include "Bands.h"

#include <span>

namespace aac {
namespace {

/// Neighbouring bands of one width.
struct Run {
    // Both numbers fit in a byte: no run has more than 22 bands, and no band is wider than 96.
    uint8_t count;
    uint8_t width;
};

// {14, 4} stands for fourteen bands of four coefficients. The runs of each long table add up to
// 1024 coefficients and those of each short one to 128; a changed run has to keep that sum.
constexpr Run kLong96kHz[]{{14, 4}, {5, 8}, {5, 12}, {2, 16}, {1, 24}, {1, 28}, {1, 36}, {1, 44}, {11, 64}};
constexpr Run kShort96kHz[]{{6, 4}, {3, 8}, {1, 16}, {1, 28}, {1, 36}};
constexpr Run kLong64kHz[]{{14, 4}, {4, 8}, {3, 12}, {3, 16}, {1, 20}, {2, 24}, {1, 28}, {1, 36}, {18, 40}};
constexpr Run kLong48kHz[]{{10, 4}, {7, 8}, {4, 12}, {2, 16}, {2, 20}, {2, 24}, {2, 28}, {19, 32}, {1, 96}};
constexpr Run kShort48kHz[]{{5, 4}, {3, 8}, {3, 12}, {3, 16}};
// At 51 bands this is the longest table, and it fills Bands::offsets to its last entry.
constexpr Run kLong32kHz[]{{10, 4}, {7, 8}, {4, 12}, {2, 16}, {2, 20}, {2, 24}, {2, 28}, {22, 32}};
constexpr Run kLong24kHz[]{{11, 4}, {10, 8}, {4, 12}, {3, 16}, {2, 20}, {2, 24}, {2, 28},
                           {1, 32}, {2, 36}, {1, 40}, {1, 44}, {1, 48}, {2, 52}, {5, 64}};
constexpr Run kShort24kHz[]{{7, 4}, {3, 8}, {2, 12}, {2, 16}, {1, 20}};
constexpr Run kLong16kHz[]{{11, 8}, {9, 12}, {4, 16}, {3, 20}, {2, 24}, {2, 28}, {1, 32}, {1, 36},
                           {2, 40}, {1, 44}, {1, 48}, {1, 52}, {1, 56}, {1, 60}, {3, 64}};
constexpr Run kShort16kHz[]{{8, 4}, {2, 8}, {2, 12}, {1, 16}, {2, 20}};
constexpr Run kLong8kHz[]{{13, 12}, {7, 16}, {4, 20}, {3, 24}, {2, 28}, {1, 32}, {2, 36}, {1, 40},
                          {1, 44},  {1, 48}, {1, 52}, {1, 56}, {1, 60}, {1, 64}, {1, 80}};
constexpr Run kShort8kHz[]{{7, 4}, {4, 8}, {1, 12}, {1, 16}, {2, 20}};

// Sums the widths up: offsets[0] stays 0, and each band writes its end, which is also the next
// one's start. {14, 4}, {5, 8} gives 0, 4, ... 56, 64 and so on.
constexpr Bands makeBands(std::span<const Run> runs, unsigned tnsCount) {
    Bands bands{.tnsCount = tnsCount};
    for (const Run& run : runs) {
        // The count is the write index too, so it has to grow with each band and not once for a
        // run.
        for (unsigned i = 0; i < run.count; ++i, ++bands.count)
            bands.offsets[bands.count + 1] = bands.offsets[bands.count] + run.width;
    }
    return bands;
}

// Built at compile time, so a run list with more than kMaxBands bands would not compile.
constexpr BandTables kTables[kRateIndexCount]{
    {makeBands(kLong96kHz, 31), makeBands(kShort96kHz, 9)},  // 96000 Hz
    {makeBands(kLong96kHz, 31), makeBands(kShort96kHz, 9)},  // 88200 Hz
    {makeBands(kLong64kHz, 34), makeBands(kShort96kHz, 10)}, // 64000 Hz
    {makeBands(kLong48kHz, 40), makeBands(kShort48kHz, 14)}, // 48000 Hz
    {makeBands(kLong48kHz, 42), makeBands(kShort48kHz, 14)}, // 44100 Hz
    {makeBands(kLong32kHz, 51), makeBands(kShort48kHz, 14)}, // 32000 Hz
    {makeBands(kLong24kHz, 46), makeBands(kShort24kHz, 14)}, // 24000 Hz
    {makeBands(kLong24kHz, 46), makeBands(kShort24kHz, 14)}, // 22050 Hz
    {makeBands(kLong16kHz, 42), makeBands(kShort16kHz, 14)}, // 16000 Hz
    {makeBands(kLong16kHz, 42), makeBands(kShort16kHz, 14)}, // 12000 Hz
    {makeBands(kLong16kHz, 42), makeBands(kShort16kHz, 14)}, // 11025 Hz
    {makeBands(kLong8kHz, 39), makeBands(kShort8kHz, 14)},   // 8000 Hz
};

} // namespace

// The index is not checked here. The tables are static, so AacIcsInfo may keep a pointer into
// them.
const BandTables& bandTablesFor(unsigned rateIndex) {
    return kTables[rateIndex];
}

} // namespace aac
