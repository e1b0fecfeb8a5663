#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

/// Runs tasks one after the other on a thread of its own, so that the engine's threads are never held up.
class CallbackThread {
public:
    CallbackThread() = default;
    ~CallbackThread() { quit(); }

    /// Any thread. Ignored after quit().
    void post(std::function<void()> task);
    /// Waits for the running task and drops the rest. Not from a task.
    void quit();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_bQuit = false;

    std::once_flag m_joined;
    std::thread m_thread{&CallbackThread::run, this};
};
