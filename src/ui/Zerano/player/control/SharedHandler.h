#pragma once

#include <mutex>

/// A callback that one thread may replace while another calls it. It runs with no lock held.
template <typename Function>
class SharedHandler {
public:
    void set(Function function) {
        const std::lock_guard lock(m_mutex);
        m_function = std::move(function);
    }

    /// Does nothing while no callback is set.
    template <typename... Args>
    void operator()(const Args&... args) const {
        std::unique_lock lock(m_mutex);
        const Function function = m_function;
        lock.unlock();
        if (function)
            function(args...);
    }

private:
    mutable std::mutex m_mutex;
    Function m_function;
};
