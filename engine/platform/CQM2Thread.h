#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

struct PlatThread;

/// Base of the engine's workers: Start, Resume, and at last Stop; then it may
/// be started again. One owner makes those calls, never the worker itself. A
/// derived class must call Stop in its own destructor, because Run uses members
/// that are gone by the time this one runs.
class CQM2Thread {
public:
    CQM2Thread() = default;
    CQM2Thread(const CQM2Thread&) = delete;
    CQM2Thread& operator=(const CQM2Thread&) = delete;
    virtual ~CQM2Thread();

    /// Creates the thread; nothing runs before Resume. True also when it exists
    /// already.
    bool Start(uint32_t parameter = 0);
    bool Resume();

    /// Holds the worker at its next Sleep or ShouldExit until Resume or Stop.
    bool Suspend();

    /// -2 (lowest) to 2 (highest). Best effort: raising it needs a privilege that
    /// few users have.
    bool SetPriority(int priority);

    /// Makes ShouldExit true, ends a Sleep and joins the thread.
    bool Stop();

    /// Ends the current Sleep early, or the next one if there is none. Any
    /// thread.
    void Wake();

    /// A re-entrant lock for the derived class's own use.
    bool Lock();
    void Unlock();

    uint32_t GetStartParam() const { return m_startParam; }

protected:
    /// The thread's body. It returns soon after ShouldExit has become true.
    virtual unsigned Run() { return 0; }

    bool ShouldExit();

    /// Sleeps until the time is over, Wake or Stop. Returns 0.
    int Sleep(int milliseconds);

private:
    static unsigned ThreadProc(void* object);

    PlatThread* m_thread = nullptr;
    std::atomic<uint32_t> m_startParam = 0;
    std::recursive_mutex m_userMutex;

    std::mutex m_stateMutex;
    std::condition_variable m_stateChanged;
    bool m_exit = false;
    bool m_suspended = false;
    bool m_woken = false;
};
