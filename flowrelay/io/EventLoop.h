#pragma once

#include "base/UniqueFd.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace TRB {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

/// The one thread that does the network input and output of all handles. Nothing that runs on it may block.
class EventLoop {
public:
    using Task = std::function<void()>;
    class Timer;
    class Watch;

    /// The process's loop, which lives for as long as somebody holds it. Never release it on its own thread.
    static std::shared_ptr<EventLoop> shared();

    EventLoop();
    ~EventLoop();

    /// Any thread. Tasks run in the order of posting.
    void post(Task task);
    /// Any other thread. Returns once the task, and so all posted before it, has run.
    void postAndWait(const Task& task);

private:
    using Timers = std::multimap<Clock::time_point, Timer*>;

    void run();
    void runPosted();
    void runDueTimers();
    int msToNextTimer() const;

    zr::UniqueFd m_epoll;
    zr::UniqueFd m_wakeUp;

    std::mutex m_mutex;
    std::vector<Task> m_posted;

    // Loop thread only.
    Timers m_timers;
    std::map<std::uint64_t, Watch*> m_watches;
    std::uint64_t m_lastWatchId = 0;
    bool m_quit = false;

    std::thread m_thread;
};

/// A single-shot timer. Loop thread only; its task may restart or destroy it.
class EventLoop::Timer {
public:
    explicit Timer(EventLoop& loop) : m_loop(loop) {}
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer() { cancel(); }

    /// Replaces the pending task, if any.
    void start(Milliseconds delay, Task task);
    void cancel();

private:
    friend EventLoop;
    EventLoop& m_loop;
    std::optional<Timers::iterator> m_entry;
    Task m_task;
};

/// Runs a task whenever a descriptor is readable, has failed or, on request, is writable.
/// Loop thread only; its task may destroy it. Destroy it before closing the descriptor.
class EventLoop::Watch {
public:
    Watch(EventLoop& loop, int fd, Task onReady);
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    ~Watch();

    void setWantsWrite(bool wantsWrite);

private:
    friend EventLoop;
    void control(int operation);

    EventLoop& m_loop;
    const int m_fd;
    const std::uint64_t m_id;
    const Task m_onReady;
    bool m_wantsWrite = false;
};

} // namespace TRB
