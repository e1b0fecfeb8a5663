#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace zr {

/// Sleeps for `period`, or until a stop is requested; false in that case.
inline bool sleepUnlessStopped(const std::stop_token& stop, std::chrono::milliseconds period) {
    std::mutex mutex;
    std::unique_lock lock(mutex);
    std::condition_variable_any().wait_for(lock, stop, period, [] { return false; });
    return !stop.stop_requested();
}

} // namespace zr
