/*
 * Hands tasks from the posting threads to one worker, oldest first, through a queue that shares
 * its mutex with the quit flag.
 */
#include "CallbackThread.h"

void CallbackThread::post(std::function<void()> task) {
    const std::lock_guard lock(m_mutex);
    if (m_bQuit)
        return;
    m_tasks.push_back(std::move(task));
    m_wake.notify_one();
}

void CallbackThread::quit() {
    {
        const std::lock_guard lock(m_mutex);
        m_bQuit = true;
        m_wake.notify_one();
    }
    // The destructor calls quit() again, and joining a thread twice would throw.
    std::call_once(m_joined, [this] { m_thread.join(); });
}

void CallbackThread::run() {
    for (;;) {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_bQuit || !m_tasks.empty(); });
        if (m_bQuit)
            return;
        const auto task = std::move(m_tasks.front());
        m_tasks.pop_front();
        // Unlocked while the task runs, so that the task itself may post.
        lock.unlock();
        task();
    }
}
