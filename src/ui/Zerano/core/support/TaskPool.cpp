/*
 * Workers share one queue and one mutex. They sleep on m_wake until a task arrives or the pool
 * closes, and notify m_progress after each task, which is what runAll() and waitUntilIdle() wait
 * for.
 */
#include "TaskPool.h"

#include <utility>

namespace {
thread_local const TaskPool* t_currentPool = nullptr;
}

TaskPool::~TaskPool() {
    waitUntilIdle();
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_wake.notify_all();
    // Joined without the mutex, which the workers need in order to return. The list no longer
    // changes, since enqueue() refuses tasks once m_closing is set.
    for (std::thread& thread : m_threads)
        thread.join();
}

void TaskPool::post(Task task) {
    enqueue(std::move(task));
}

bool TaskPool::enqueue(Task task) {
    const std::lock_guard lock(m_mutex);
    if (m_closing)
        return false;
    m_queue.push_back(std::move(task));
    // Grows only when the idle threads cannot cover the queue: with one thread that is busy, a new
    // task gives 1 + 1 > 1 and adds a thread; with that thread idle, 0 + 1 > 1 is false.
    if (m_running + m_queue.size() > m_threads.size() && m_threads.size() < m_maxThreads)
        m_threads.emplace_back(&TaskPool::work, this);
    m_wake.notify_one();
    return true;
}

void TaskPool::run(const Task& task) {
    runAll({task});
}

void TaskPool::runAll(const std::vector<Task>& tasks) {
    // Waiting here would block a worker on its own pool, for ever if it is the only thread.
    if (isCurrentThread()) {
        for (const Task& task : tasks)
            task();
        return;
    }
    size_t remaining = tasks.size();
    for (const Task& task : tasks) {
        const bool posted = enqueue([this, &task, &remaining] {
            task();
            // No notification is needed, because work() sends one after the task.
            const std::lock_guard lock(m_mutex);
            --remaining;
        });
        // A closing pool runs nothing more, so nothing would ever count the refused task.
        if (!posted) {
            const std::lock_guard lock(m_mutex);
            --remaining;
        }
    }
    std::unique_lock lock(m_mutex);
    m_progress.wait(lock, [&] { return remaining == 0; });
}

void TaskPool::discardQueued() {
    // Declared before the lock, so that the tasks and what they captured are destroyed after the
    // mutex is released.
    std::deque<Task> discarded;
    const std::lock_guard lock(m_mutex);
    discarded.swap(m_queue);
    m_progress.notify_all();
}

void TaskPool::waitUntilIdle() {
    std::unique_lock lock(m_mutex);
    m_progress.wait(lock, [this] { return m_queue.empty() && m_running == 0; });
}

bool TaskPool::isCurrentThread() const {
    return t_currentPool == this;
}

void TaskPool::work() {
    t_currentPool = this;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_closing || !m_queue.empty(); });
        if (m_queue.empty())
            return;
        Task task = std::move(m_queue.front());
        m_queue.pop_front();
        ++m_running;
        lock.unlock();
        // Destroys the task's captures at the end of this statement, while the mutex is free and
        // before m_running says that the task is over.
        std::exchange(task, nullptr)();
        lock.lock();
        --m_running;
        m_progress.notify_all();
    }
}
