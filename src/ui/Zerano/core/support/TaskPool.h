#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/// Runs tasks in the order posted on up to a given number of threads, which start when first needed. With one thread it
/// serialises its tasks. Any thread may post.
class TaskPool {
public:
    using Task = std::function<void()>;

    explicit TaskPool(size_t maxThreads) : m_maxThreads(maxThreads) {}
    /// Runs what is still queued, then joins.
    ~TaskPool();

    /// Once the pool is closing, the task is dropped.
    void post(Task task);
    /// Returns when the task has run. On one of the pool's own threads it runs at once; once the pool is closing it
    /// does not run.
    void run(const Task& task);
    /// Spreads the tasks over the threads and returns when all have run, or have been refused by a closing pool.
    void runAll(const std::vector<Task>& tasks);
    /// Forgets the tasks that have not started. Not for pools that run() is used on.
    void discardQueued();
    /// Not from the pool's own threads.
    void waitUntilIdle();
    bool isCurrentThread() const;

private:
    /// False once the pool is closing.
    bool enqueue(Task task);
    void work();

    const size_t m_maxThreads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_progress;
    std::deque<Task> m_queue;
    size_t m_running = 0;
    bool m_closing = false;
    std::vector<std::thread> m_threads;
};
