#pragma once

#include "CMBenchmark.h"
#include "engine/include/QM2ConfigValues.h"

/// An item's totals as a component reports them; zero for one that was never timed.
inline QM2Timing totalTiming(const CMBenchmark& table, uint32_t id) {
    CMBenchmark::Result total;
    table.GetItemResult(id, CMBenchmark::Which::Total, &total);
    return {total.elapsed, total.amount};
}
