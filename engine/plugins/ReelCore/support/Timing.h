/*
 * Reads the total time and count of a benchmark item and turns them into milliseconds, in all or
 * on average.
 */
#pragma once

#include "engine/common/CMBenchmark.h"
#include "engine/include/QM2ConfigValues.h"

/// The benchmark items that this plug-in keeps.
enum TimingItem : uint32_t { kTimingAudioRead = 0, kTimingAudioDecode = 4, kTimingPlayStep = 8 };

inline QM2Timing totalTiming(const CMBenchmark& benchmark, TimingItem item) {
    CMBenchmark::Result result;
    benchmark.GetItemResult(item, CMBenchmark::Which::Total, &result);
    return {result.elapsed, result.amount};
}

inline double milliseconds(const QM2Timing& timing) {
    constexpr double kUnitsPerMs = 10;
    return timing.dwTime / kUnitsPerMs;
}

inline double averageMs(const QM2Timing& timing) {
    // With dwTime 50 and dwCount 2 the average is 2.5 ms; a count of 0 gives 0 instead of a
    // division by zero.
    return timing.dwCount == 0 ? 0 : milliseconds(timing) / timing.dwCount;
}
