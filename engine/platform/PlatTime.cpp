/*
 * Reads the steady clock as 32-bit counters and puts threads to sleep.
 */
#include "PlatTime.h"

#include <chrono>
#include <thread>

namespace {

template <typename Unit>
uint32_t now() {
    const auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits: milliseconds wrap after about 49.7 days, the finer unit
    // after about 5.
    return static_cast<uint32_t>(std::chrono::duration_cast<Unit>(sinceBoot).count());
}

} // namespace

uint32_t PlatGetTickCount() {
    return now<std::chrono::milliseconds>();
}

uint32_t PlatGetHighResTime() {
    return now<std::chrono::duration<int64_t, std::ratio<1, 10000>>>();
}

int PlatSleep(void*, int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return 0;
}
