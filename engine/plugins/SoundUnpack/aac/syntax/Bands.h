#pragma once

#include "engine/plugins/SoundUnpack/aac/Basics.h"

namespace aac {

inline constexpr size_t kMaxBands = 51;

/// How one window's coefficients are divided into scale-factor bands.
struct Bands {
    unsigned count = 0;
    unsigned tnsCount = 0; ///< noise shaping reaches no further
    std::array<uint16_t, kMaxBands + 1> offsets{};
};

struct BandTables {
    Bands longWindow;
    Bands shortWindow;
};

/// The index must be below kRateIndexCount.
const BandTables& bandTablesFor(unsigned rateIndex);

} // namespace aac
