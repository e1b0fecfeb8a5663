#pragma once

#include "base/Locked.h"

#include <mutex>
#include <utility>

/// A value that can only be reached under its lock. Readers get copies.
template <typename T>
class Guarded {
public:
    T get() const { return zr::copyLocked(m_mutex, m_value); }

    void set(T value) {
        with([&](T& current) { std::swap(current, value); });
    }

    /// Runs `use` on the value. It must be brief and must not come back here.
    template <typename Use>
    auto with(Use use) {
        const std::lock_guard lock(m_mutex);
        return use(m_value);
    }

    template <typename Use>
    auto with(Use use) const {
        const std::lock_guard lock(m_mutex);
        return use(m_value);
    }

private:
    mutable std::mutex m_mutex;
    T m_value{};
};
