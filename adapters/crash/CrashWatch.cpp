/*
 * Forms the watchdog's side of the crash hand-over. StartCrashWatch() creates the shared memory,
 * announces itself and blocks until it is told to quit or gets a report. It serves one crash, then
 * returns.
 */
#include "CrashReport.h"

#include <csignal>

using namespace std::chrono_literals;

namespace {

void WriteDumpFromShareMemory(WatchDogDumpInfo info, const std::filesystem::path& folder,
                              const ShowCrashError& showError) {
    // The bytes come from another process, and formatting the name reads up to a zero.
    info.exeName[sizeof info.exeName - 1] = '\0';
    // The crashed process is in no state to show this itself.
    if (info.signal == SIGABRT)
        showError("The program was asked to end abnormally. A crash report will be written.");
    writeCrashReport(info, {folder}, {}, showError);
}

} // namespace

bool StartCrashWatch(const std::filesystem::path& folder, const ShowCrashError& showError) {
    CrashTrace("ZrCrashDump,StartCrashWatch");
    const std::string name = WatchDogMemory::name();
    WatchDogMemory memory;
    if (!memory.create(name.c_str()))
        return false;
    CrashTrace("ZrCrashDump,SetEvent(hEventWatchAlready)");
    sem_post(&memory->ZrWatchCrashAlready);

    // A quit request is noticed within about 200 ms; a report already posted is taken first.
    while (!waitForEvent(memory->ZrWatchCrashReport, 200ms)) {
        if (sem_trywait(&memory->ZrWatchCrashQuit) == 0)
            return true;
    }
    WriteDumpFromShareMemory(memory->info, folder, showError);
    CrashTrace("ZrCrashDump,SetEvent(hEventWatchDumpFinish)");
    // Posted after the report is written, because the crashed process may end once it sees this.
    sem_post(&memory->ZrCrashDumpFinish);
    return true;
}
