/*
 * Formats printf-style messages and passes them to the platform log when the logger's level
 * reaches the threshold of the method called. At kSilent, which is -1, none of the three methods
 * prints.
 */
#include "SourceLog.h"

#include "engine/platform/PlatLog.h"

#include <array>
#include <cstdarg>
#include <cstdio>

namespace intake {
namespace {

[[gnu::format(printf, 2, 0)]] void print(bool enabled, const char* format, std::va_list arguments) {
    // Leaves before formatting, so a suppressed message costs little.
    if (!enabled)
        return;
    // Longer messages are cut to 2047 characters plus the terminator.
    std::array<char, 2048> line;
    std::vsnprintf(line.data(), line.size(), format, arguments);
    // The plug-in's copy of the engine log is ours alone, and the filtering is done.
    PlatLogSetLevel(kPlatLogNormal);
    // The text goes in as an argument, so percent signs in it aren't read as conversions.
    PlatLogPrint("%s", line.data());
}

} // namespace

void SourceLog::error(const char* format, ...) const {
    std::va_list arguments;
    va_start(arguments, format);
    print(m_level >= kErrors, format, arguments);
    va_end(arguments);
}

void SourceLog::info(const char* format, ...) const {
    std::va_list arguments;
    va_start(arguments, format);
    print(m_level >= kNormal, format, arguments);
    va_end(arguments);
}

void SourceLog::verbose(const char* format, ...) const {
    std::va_list arguments;
    va_start(arguments, format);
    print(m_level >= kVerbose, format, arguments);
    va_end(arguments);
}

} // namespace intake
