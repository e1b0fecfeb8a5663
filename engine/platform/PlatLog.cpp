/*
 * Serves two separate outputs: printed lines, filtered by printLevel and sent to standard error,
 * and one global CMLog guarded by logMutex. Opening a log replaces the previous one, and writes,
 * flushes and dumps do nothing while none is open. The level given to a log does not affect
 * printing.
 */
#include "PlatLog.h"

#include "CMLog.h"
#include "PlatString.h"
#include "base/Redact.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <optional>

namespace {

std::atomic<unsigned> printLevel = kPlatLogSilent;

std::mutex logMutex;
std::optional<CMLog> globalLog;

void printLine(unsigned threshold, const char* format, va_list arguments) {
    if (printLevel.load(std::memory_order_relaxed) < threshold)
        return;
    std::string message = zr::redact(PlatFormatV(format, arguments));
    // When the text holds nothing but line ends, the search gives npos, and npos + 1 is 0, so the
    // whole message is erased. A message of "done" and two line ends is cut at index 4.
    message.erase(message.find_last_not_of("\r\n") + 1);

    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    std::fprintf(stderr, "[%04d-%02d-%02d %02d:%02d:%02d.%03d tid:%lu]%s\n", local.tm_year + 1900, local.tm_mon + 1,
                 local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 1'000'000),
                 static_cast<unsigned long>(gettid()), message.c_str());
}

void replaceLog(const char* path, unsigned level, const std::string& dumpPrefix) {
    const std::lock_guard lock(logMutex);
    // The old log writes its remaining text as it is destroyed, so this comes before the delete.
    // CMLog appends, so deleting the file is what makes the new log start empty.
    globalLog.reset();
    if (path)
        PlatFileDelete(path);
    globalLog.emplace(path, level, dumpPrefix);
}

// The action runs under logMutex, so the log cannot be replaced meanwhile. It must not call a
// function that takes this mutex again.
template <typename Action>
void withLog(Action action) {
    const std::lock_guard lock(logMutex);
    if (globalLog)
        action(*globalLog);
}

} // namespace

void PlatLogSetLevel(unsigned level) {
    printLevel = level;
}

void PlatLogPrint(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    printLine(kPlatLogNormal, format, arguments);
    va_end(arguments);
}

void PlatLogPrintVerbose(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    printLine(kPlatLogVerbose, format, arguments);
    va_end(arguments);
}

void PlatLogPrintEx(int, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    printLine(kPlatLogVerbose, format, arguments);
    va_end(arguments);
}

int PlatLogOpen(const char* path) {
    // The silent level turns dumps off and drops text when there is no file; a usable file still
    // receives what PlatLogWriteRaw passes on.
    replaceLog(path, kPlatLogSilent, {});
    return 0;
}

void PlatLogInit(const char* prefix, unsigned level) {
    if (!prefix)
        return;
    const std::string dumpPrefix = std::string(prefix) + "_";
    replaceLog((dumpPrefix + "Qmlib3Player.log").c_str(), level, dumpPrefix);
}

void PlatLogWriteRaw(const char* text, size_t length) {
    withLog([&](CMLog& log) { log.Write({text, length}); });
}

void PlatLogFlush() {
    withLog([](CMLog& log) { log.Flush(); });
}

void PlatLogDump(PlatDumpType type, const void* data, size_t length) {
    withLog([&](CMLog& log) { log.Dump(type, data, length); });
}

bool PlatLogIsDumpEnabled() {
    const std::lock_guard lock(logMutex);
    return globalLog && globalLog->IsDumpEnabled();
}

void PlatLogClose() {
    const std::lock_guard lock(logMutex);
    globalLog.reset();
}
