/*
 * Runs a procedure on a thread that starts at once but parks on `released` until it is resumed or
 * closed. Both paths set that event, and `resumed` tells the thread which one it was.
 */
#include "PlatSync.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <system_error>
#include <thread>

struct PlatThread {
    CQM2Event created;
    CQM2Event released;
    std::atomic<bool> resumed = false;
    pid_t id = 0; ///< written before `created` is set
    std::thread thread;
};

PlatThread* PlatThreadCreate(PlatThreadProc procedure, void* argument) {
    if (!procedure)
        return nullptr;
    auto handle = std::make_unique<PlatThread>();
    try {
        handle->thread = std::thread([self = handle.get(), procedure, argument] {
            self->id = gettid();
            self->created.Set();
            self->released.Wait();
            if (self->resumed)
                procedure(argument);
        });
    } catch (const std::system_error&) {
        return nullptr;
    }
    return handle.release();
}

int PlatThreadResume(PlatThread* thread) {
    if (!thread)
        return kPlatBadArgument;
    // Must precede the event: a thread woken first could read false and end without calling the
    // procedure.
    thread->resumed = true;
    return thread->released.Set();
}

int PlatThreadSuspend(PlatThread* thread) {
    if (!thread)
        return kPlatBadArgument;
    return thread->resumed ? kPlatFailed : kPlatOk;
}

int PlatThreadSetPriority(PlatThread* thread, int priority) {
    constexpr int kHighest = 2;
    constexpr int kNicenessPerStep = 2;
    if (!thread || priority < -kHighest || priority > kHighest)
        return kPlatBadArgument;
    thread->created.Wait();
    // A lower niceness is a higher priority. In a process at niceness 0, priority 2 gives -4 and
    // priority -2 gives 4.
    const int niceness = getpriority(PRIO_PROCESS, getpid()) - priority * kNicenessPerStep;
    return setpriority(PRIO_PROCESS, thread->id, niceness) == 0 ? kPlatOk : kPlatFailed;
}

int PlatThreadCloseHandle(PlatThread* thread) {
    // A thread that was never resumed has to be released too, or the join would wait forever.
    if (thread) {
        thread->released.Set();
        thread->thread.join();
        delete thread;
    }
    return kPlatOk;
}

int PlatThreadDestroy(PlatThread* thread) {
    return PlatThreadCloseHandle(thread);
}
