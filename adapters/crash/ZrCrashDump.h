#pragma once

#include <filesystem>
#include <functional>
#include <string>

// Turns a crash into a readable report in a "minidump" folder. Steps are traced on standard error when
// ZDESK_CRASH_TRACE is set.

/// The client's side; call it once, early, on the main thread. A fatal signal then starts the watchdog program, waits a
/// bounded time for its report, and ends the process as the signal would have.
void InitCrashDump();

/// The same without a watchdog: a forked copy of the crashed process writes the report below `dumpRoot`. Unless
/// `allModules` is set, only for faults in modules below moduleRoot/x86 or moduleRoot/x64.
void InitLocalCrashDump(const std::filesystem::path& moduleRoot, const std::filesystem::path& dumpRoot, bool allModules,
                        std::size_t maxDumps);

using ShowCrashError = std::function<void(const std::string& message)>;

/// The watchdog's side: serves one crash, or a request to quit, and returns. False when the hand-shake could not be
/// set up. The crashed process waits while `showError` runs.
bool StartCrashWatch(const std::filesystem::path& folder, const ShowCrashError& showError);
