// Monotonic time. Both counters wrap: compare readings by their unsigned
// difference.
#pragma once

#include <cstdint>
#include <functional>

/// Milliseconds.
uint32_t PlatGetTickCount();

/// Units of 1/10000 second.
uint32_t PlatGetHighResTime();

/// Stands for one of the counters above where a test wants to drive time
/// itself.
using PlatTimeSource = std::function<uint32_t()>;

/// Returns 0. A thread that may have to stop should wait on an event instead.
int PlatSleep(void* unused, int milliseconds);
