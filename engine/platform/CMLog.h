#pragma once

#include "PlatFile.h"
#include "PlatLog.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

/// A buffered log file with media dump files beside it. Write errors are not reported. Any thread.
class CMLog {
public:
    /// Appends to `path`. Without a usable one, text goes to standard error unless the level is silent.
    CMLog(const char* path, unsigned level, std::string dumpPrefix);
    ~CMLog();

    void Write(std::string_view text);
    [[gnu::format(printf, 2, 3)]] void Printf(const char* format, ...);
    void Flush();
    void Dump(PlatDumpType type, const void* data, size_t length);

    void SetLevel(unsigned level) { m_level = level; }
    bool IsEnabled() const { return m_level != kPlatLogSilent; }
    bool IsDumpEnabled() const { return m_level >= kPlatLogVerbose; }

private:
    void writeBuffer();

    const std::string m_dumpPrefix;
    std::atomic<unsigned> m_level;

    std::mutex m_mutex;
    PlatStreamPtr m_file;
    std::string m_buffer;
    std::map<PlatDumpType, PlatStreamPtr> m_dumps;
};
