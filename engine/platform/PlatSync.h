// Events, mutexes, semaphores and threads behind handles. The operations answer
// with the codes of PlatResult.h: kPlatBadArgument for a null handle.
#pragma once

#include "CQM2Event.h"
#include "CQM2Mutex.h"

struct PlatSemaphore;
struct PlatThread;

/// `type` is CQM2Event::kAutoReset, or any other value for a manual reset.
CQM2Event* PlatEventCreate(int type);
int PlatEventDestroy(CQM2Event* event);
int PlatEventSet(CQM2Event* event);
int PlatEventReset(CQM2Event* event);
int PlatEventWait(CQM2Event* event, int milliseconds);

CQM2Mutex* PlatMutexCreate();
int PlatMutexDestroy(CQM2Mutex* mutex);
int PlatMutexLock(CQM2Mutex* mutex);
int PlatMutexUnlock(CQM2Mutex* mutex);

/// Null for impossible counts. Semaphores of one name share their count, within
/// this deliverable.
PlatSemaphore* PlatSemaphoreCreate(const char* name, int initial, int maximum);
int PlatSemaphoreDestroy(PlatSemaphore* semaphore);
/// Fails when the count is at its maximum.
int PlatSemaphoreRelease(PlatSemaphore* semaphore);
int PlatSemaphoreWait(PlatSemaphore* semaphore);

using PlatThreadProc = unsigned (*)(void* argument);

/// The procedure does not run before PlatThreadResume.
PlatThread* PlatThreadCreate(PlatThreadProc procedure, void* argument);
int PlatThreadResume(PlatThread* thread);
/// Linux cannot halt a single thread from outside, so this fails once the
/// procedure has begun.
int PlatThreadSuspend(PlatThread* thread);
/// -2 (lowest) to 2 (highest).
int PlatThreadSetPriority(PlatThread* thread, int priority);
/// Waits for the procedure to return (one that was never resumed does not run)
/// and frees the handle.
int PlatThreadCloseHandle(PlatThread* thread);
int PlatThreadDestroy(PlatThread* thread);
