/*
 * Hands a crash over to a separate watchdog process through shared memory. InitCrashDump()
 * prepares the names and installs the filter. On a crash the filter opens the watchdog's memory,
 * starting that process if need be, copies the crash data in, posts the report and waits for the
 * dump.
 */
#include "FatalSignals.h"
#include "ZrCrashDump.h"
#include "adapters/host/Folders.h"

#include <cstring>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>

using namespace std::chrono_literals;

namespace {

constexpr auto kStartLimit = 20s;
constexpr auto kDumpLimit = 60s;
constexpr auto kStartPollInterval = 10ms;

// Prepared at installation and never freed: a signal handler cannot allocate, and may run during exit.
const char* memoryName;
const char* watchDogPath;

pid_t StartWatchDogProcess() {
    const pid_t child = forkFromCrash();
    if (child == 0) {
        // Keeps the crashed program's files and sockets from staying open in the watchdog.
        closefrom(STDERR_FILENO + 1);
        execl(watchDogPath, watchDogPath, nullptr);
        _exit(EXIT_FAILURE);
    }
    return child;
}

bool MakeSureZrWatchDogExist(WatchDogMemory& memory) {
    CrashTrace("MakeSureZrWatchDogExist");
    if (memory.open(memoryName))
        return true;
    const pid_t watchDog = StartWatchDogProcess();
    for (auto waited = 0ms; watchDog > 0 && waited < kStartLimit; waited += kStartPollInterval) {
        // Tested before open(), so that the memory gets one more try after the child has ended.
        const bool ended = waitpid(watchDog, nullptr, WNOHANG) != 0;
        if (memory.open(memoryName))
            return waitForEvent(memory->ZrWatchCrashAlready, kStartLimit - waited);
        if (ended)
            break;
        poll(nullptr, 0, kStartPollInterval.count());
    }
    return false;
}

void ReportCrashToWatchDog(const WatchDogDumpInfo& info, const void*) {
    CrashTrace("CrashDumpExceptionWatcher");
    WatchDogMemory memory;
    if (!MakeSureZrWatchDogExist(memory))
        return;
    // Must precede the post: where the kernel restricts tracing, the watchdog may attach only
    // after being named here.
    prctl(PR_SET_PTRACER, memory->watchDogId);
    memory->info = info;
    CrashTrace("ZrCrashDump,SetEvent(hEventWatchReport)");
    sem_post(&memory->ZrWatchCrashReport);
    waitForEvent(memory->ZrCrashDumpFinish, kDumpLimit);
}

} // namespace

void InitCrashDump() {
    memoryName = strdup(WatchDogMemory::name().c_str());
    watchDogPath = strdup((zr::GetModuleFolder() / "HrFaultSender").c_str());
    installCrashFilter(ReportCrashToWatchDog);
}
