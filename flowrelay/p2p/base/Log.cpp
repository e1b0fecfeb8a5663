#include "flowrelay/p2p/base/Log.h"

#include "flowrelay/p2p/base/Clock.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kLoadTimeBuffer = 256;
constexpr std::size_t kSetUpBuffer = 768;
constexpr std::size_t kLineBuffer = 1024;

struct logRecord {
    std::atomic<unsigned char> threshold{0};
    std::atomic<TRBP2P::logSink> sink{nullptr};
    std::mutex mutex; // guards the members below and every write
    bool setUp = false;
    std::string module;
    std::string version;
    std::vector<char> buffer = std::vector<char>(kLoadTimeBuffer);
    int output = 0; // 0: nothing is written without a sink
};

logRecord& record() {
    static logRecord log;
    return log;
}

const char* levelName(int level) {
    static const char* const names[] = {"debug", "trace", "info", "notice", "warn", "error", "fatal"};
    return level >= TRBBase::logDebug && level <= TRBBase::logFatal ? names[level - 1] : "info";
}

// Under the record's lock.
void writeLine(logRecord& log, int level) {
    char line[kLineBuffer] = {};
    // The line feed is part of the line and is lost, too, when the line is too long.
    int length = std::snprintf(line, kLineBuffer - 1, "M=%s;V=%s;L=%s;T=%u;%s\n", log.module.c_str(),
                               log.version.c_str(), levelName(level), TRBBase::timeMs(), log.buffer.data());
    length = std::min<int>(length, static_cast<int>(kLineBuffer - 2));
    std::fill(log.buffer.begin(), log.buffer.end(), 0);
    if (const TRBP2P::logSink sink = log.sink)
        sink(level, line, length);
    else if (log.output > 0) [[maybe_unused]]
        const ssize_t written = write(log.output, line, static_cast<std::size_t>(length));
}

} // namespace

namespace TRBBase {

bool logEnabled(int level) {
    return record().threshold <= level;
}

void logWrite(int level, const char* format, ...) {
    logRecord& log = record();
    if (log.threshold > level)
        return;
    std::lock_guard lock(log.mutex);
    // A log that is not set up, or released, writes nothing: not to the sink either, which would get lines without
    // their module and version.
    if (!log.setUp)
        return;
    va_list arguments;
    va_start(arguments, format);
    // Cut two short of the buffer, as the log has always done.
    std::vsnprintf(log.buffer.data(), log.buffer.size() - 1, format, arguments);
    va_end(arguments);
    writeLine(log, level);
}

} // namespace TRBBase

namespace TRBP2P {

void initLog() {
    logRecord& log = record();
    std::lock_guard lock(log.mutex);
    if (log.setUp)
        return;
    log.setUp = true;
    if (log.module.empty()) {
        log.module = "HRP2P";
        log.version = "unknown";
        log.threshold = 0;
        log.output = STDOUT_FILENO;
    }
    log.buffer.assign(kSetUpBuffer, 0);
}

void setLogLevel(int level) {
    if (level > 0 && level < 8)
        record().threshold = static_cast<unsigned char>(level);
}

void setLogCallback(logSink sink) {
    if (sink)
        record().sink = sink;
}

void releaseLog() {
    logRecord& log = record();
    std::lock_guard lock(log.mutex);
    if (!log.setUp)
        return;
    log.setUp = false;
    log.module.clear();
    log.version.clear();
    log.output = 0;
    log.buffer.assign(kLoadTimeBuffer, 0);
}

} // namespace TRBP2P
