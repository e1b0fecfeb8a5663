#pragma once

#include "WatchDogMemory.h"

/// Runs in a signal handler, on the first thread that faults; the process ends when it returns.
using CrashFilter = void (*)(const WatchDogDumpInfo& info, const void* faultingInstruction);

/// Also covers abort(), and with it std::terminate and pure virtual calls, unless a debugger is attached.
void installCrashFilter(CrashFilter filter);

/// A fork that runs no fork handlers, whose locks the crashed thread may hold. The child has no signal blocked.
pid_t forkFromCrash();
