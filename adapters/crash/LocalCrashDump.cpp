#include "CrashReport.h"
#include "FatalSignals.h"
#include "base/Text.h"

#include <dlfcn.h>
#include <iostream>
#include <sys/prctl.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

constexpr unsigned kDumpLimitSeconds = 60;

struct LocalSettings {
    fs::path moduleRoot;
    DumpFolder folder;
    bool allModules;
};

const LocalSettings* settings; // never freed: a crash may come during exit

void showError(const std::string& message) {
    std::cerr << "Error: " << message << std::endl;
}

bool IsWatchedModule(const fs::path& module) {
    const auto below = [&](const char* folder) {
        return zr::toLower(module.string()).starts_with(zr::toLower((settings->moduleRoot / folder).string()));
    };
    return below("x86") || below("x64");
}

void WriteLocalDump(const WatchDogDumpInfo& info, const void* faultingInstruction) {
    if (settings->allModules)
        return writeCrashReport(info, settings->folder, {}, showError);
    Dl_info module{};
    if (!dladdr(faultingInstruction, &module))
        return showError("VirtualQuery fail");
    std::error_code error;
    const fs::path file = fs::canonical(module.dli_fname, error);
    if (error)
        return showError("Module GetModuleFileNameW fail");
    if (IsWatchedModule(file))
        writeCrashReport(info, settings->folder, file.filename(), showError);
}

/// No process can trace itself, so a copy does it. The copy may meet a lock that the crash left held; the alarm ends
/// it.
void LocalCrashDumpFilter(const WatchDogDumpInfo& info, const void* faultingInstruction) {
    prctl(PR_SET_PTRACER, info.processId); // this process and its descendants
    const pid_t copy = forkFromCrash();
    if (copy == 0) {
        alarm(kDumpLimitSeconds);
        WriteLocalDump(info, faultingInstruction);
        _exit(EXIT_SUCCESS);
    }
    if (copy > 0)
        TEMP_FAILURE_RETRY(waitpid(copy, nullptr, 0));
}

} // namespace

void InitLocalCrashDump(const fs::path& moduleRoot, const fs::path& dumpRoot, bool allModules, std::size_t maxDumps) {
    settings = new LocalSettings{moduleRoot, {dumpRoot, maxDumps}, allModules};
    installCrashFilter(LocalCrashDumpFilter);
}
