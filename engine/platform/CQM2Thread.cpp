/*
 * Runs a worker that its owner steers through three flags under m_stateMutex and one condition
 * variable. The worker sees them only when Run calls ShouldExit or Sleep, so suspending and
 * stopping need its cooperation. The exit flag overrides suspension in both, which lets Stop end a
 * held worker.
 */
#include "CQM2Thread.h"

#include "PlatSync.h"

#include <utility>

CQM2Thread::~CQM2Thread() {
    Stop();
}

bool CQM2Thread::Start(uint32_t parameter) {
    if (m_thread)
        return true;
    {
        // Stop leaves m_exit set, so without this a restarted worker would end at its first check.
        const std::lock_guard lock(m_stateMutex);
        m_exit = m_suspended = m_woken = false;
    }
    m_startParam = parameter;
    m_thread = PlatThreadCreate(ThreadProc, this);
    return m_thread != nullptr;
}

bool CQM2Thread::Resume() {
    {
        const std::lock_guard lock(m_stateMutex);
        m_suspended = false;
    }
    m_stateChanged.notify_all();
    return PlatThreadResume(m_thread) == kPlatOk;
}

bool CQM2Thread::Suspend() {
    const std::lock_guard lock(m_stateMutex);
    m_suspended = m_thread != nullptr;
    return m_suspended;
}

bool CQM2Thread::SetPriority(int priority) {
    return PlatThreadSetPriority(m_thread, priority) == kPlatOk;
}

bool CQM2Thread::Stop() {
    {
        const std::lock_guard lock(m_stateMutex);
        m_exit = true;
    }
    m_stateChanged.notify_all();
    // A thread that was started but never resumed has to run before it can be joined.
    PlatThreadResume(m_thread);
    PlatThreadCloseHandle(m_thread);
    m_thread = nullptr;
    m_startParam = 0;
    return true;
}

void CQM2Thread::Wake() {
    const std::lock_guard lock(m_stateMutex);
    m_woken = true;
    m_stateChanged.notify_all();
}

bool CQM2Thread::Lock() {
    m_userMutex.lock();
    return true;
}

void CQM2Thread::Unlock() {
    m_userMutex.unlock();
}

bool CQM2Thread::ShouldExit() {
    std::unique_lock lock(m_stateMutex);
    m_stateChanged.wait(lock, [this] { return m_exit || !m_suspended; });
    return m_exit;
}

int CQM2Thread::Sleep(int milliseconds) {
    std::unique_lock lock(m_stateMutex);
    m_stateChanged.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_exit || m_woken; });
    // Cleared before the suspension wait, so a Wake that arrives while the worker is held ends the
    // next Sleep at once.
    m_woken = false;
    m_stateChanged.wait(lock, [this] { return m_exit || !m_suspended; });
    return 0;
}

unsigned CQM2Thread::ThreadProc(void* object) {
    return static_cast<CQM2Thread*>(object)->Run();
}
