#pragma once

#include <mutex>

namespace zr {

/// A copy of a value that `mutex` guards, taken under it: the whole of a getter of shared state.
template <typename Mutex, typename T>
T copyLocked(Mutex& mutex, const T& value) {
    const std::lock_guard lock(mutex);
    return value;
}

} // namespace zr
