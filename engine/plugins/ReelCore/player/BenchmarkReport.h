#pragma once

#include <string>

#include "engine/include/QM2ConfigValues.h"

/// The timings of one playback, written when it stops.
struct BenchmarkReport {
    QM2ClipInfo clip;
    float fileFrameRate = 0;
    QM2Statistics timings;
    QM2FrameCounters counters;
    uint32_t elapsedMs = 0;
    bool detailed = false;

    /// Empty when no picture was ever decoded or drawn.
    std::string text() const;
    /// A detailed report goes to the engine log; with `toFile`, any is appended to benchmark.txt.
    void write(bool toFile) const;
};
