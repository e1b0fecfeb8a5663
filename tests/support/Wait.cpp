/*
 * Polls a condition against a steady clock, running an optional hook shared by the whole process
 * after each sleep.
 */
#include "Wait.h"

#include <algorithm>
#include <thread>

using namespace std::chrono_literals;

namespace test {
namespace {
void (*waitHook)() = nullptr;
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Pauses run 1, 2, 4, 8, then 10 ms. The condition is tested before the deadline, so even a
    // zero limit tries it once.
    for (auto pause = 1ms; !condition(); pause = std::min(pause * 2, 10ms)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(pause);
        if (waitHook)
            waitHook();
    }
    return true;
}

void setWaitHook(void (*hook)()) {
    waitHook = hook;
}

} // namespace test
