/*
 * Turns the system clock into local calendar fields, counts of seconds or days and printed
 * prefixes, and play-time text into milliseconds. GetTimeOfDay is the base: GetLocalDateTime
 * splits its seconds with localtime_r and takes the milliseconds from the same reading, so the two
 * cannot disagree. FormatTimePrefix and TimedPrintf print those fields.
 */
#include "WallClock.h"

#include "engine/common/text/TextTools.h"
#include "engine/platform/PlatString.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <ranges>

int GetTimeOfDay(TimeOfDay* time) {
    using namespace std::chrono;
    const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    *time = {static_cast<uint32_t>(now / 1000), static_cast<uint32_t>(now % 1000 * 1000)};
    return 0;
}

int GetLocalDateTime(LocalDateTime* time) {
    TimeOfDay now{};
    GetTimeOfDay(&now);
    const time_t seconds = now.seconds;
    tm local{};
    localtime_r(&seconds, &local);
    const auto field = [](auto value) { return static_cast<uint16_t>(value); };
    *time = {field(local.tm_year + 1900), field(local.tm_mon + 1), field(local.tm_mday),          field(local.tm_hour),
             field(local.tm_min),         field(local.tm_sec),     field(now.microseconds / 1000)};
    return 0;
}

bool UtcToLocalSeconds(uint32_t* seconds, uint32_t* local) {
    if (!seconds)
        return false;
    const time_t utc = *seconds;
    tm fields{};
    if (!localtime_r(&utc, &fields))
        return false;
    *(local ? local : seconds) = static_cast<uint32_t>(utc + fields.tm_gmtoff);
    return true;
}

uint32_t GetDaysSince1970() {
    using namespace std::chrono;
    // A clock set before 1970 gives a negative count, which would wrap to a huge unsigned number,
    // so it becomes 0.
    return std::max<int64_t>(0, floor<days>(system_clock::now()).time_since_epoch().count());
}

int FormatTimePrefix(char (&buffer)[kTimePrefixBytes], bool addLineEnd) {
    LocalDateTime now{};
    GetLocalDateTime(&now);
    // The remainders hold the fields to two and three digits, so the text is 16 characters, or 18
    // with the line end, and fits the 19 bytes.
    return std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d.%03d    %s", now.hour % 100, now.minute % 100,
                         now.second % 100, now.millisecond % 1000, addLineEnd ? "\r\n" : "");
}

int TimedPrintf(const char* format, ...) {
    LocalDateTime now{};
    GetLocalDateTime(&now);
    va_list arguments;
    va_start(arguments, format);
    // The caller's text is formatted first and printed through %s, so a percent sign in the result
    // is not read as a conversion.
    std::printf("%02d:%02d:%02d:%03d\t%s", now.hour, now.minute, now.second, now.millisecond,
                PlatFormatV(format, arguments).c_str());
    va_end(arguments);
    return 0;
}

void CommonPrintf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
}

int ParseNptTime(const char* text, uint32_t* milliseconds) {
    *milliseconds = 0;
    const std::string_view range = ascii::skip(text, ascii::kBlanks);
    if (range.find("now") != range.npos)
        return 0;
    const std::string_view start = range.substr(0, range.find_first_of("-\r\n"));
    const std::string_view whole = start.substr(0, start.find('.'));

    uint32_t seconds = 0;
    // For 1:02:03.25- the whole part is 1:02:03, and (1 * 60 + 2) * 60 + 3 gives 3723 seconds. A
    // part that ends in a colon counts as 0.
    if (!whole.ends_with(':')) {
        for (const auto field : std::views::split(whole, ':'))
            seconds = seconds * 60 + PlatAtol(std::string(field.begin(), field.end()).c_str());
    }
    // Three digits make the fraction milliseconds: 25 is padded to 250 and 12345 cut to 123.
    // Without a point the fraction is empty and becomes 000.
    std::string fraction(start.substr(std::min(whole.size() + 1, start.size())));
    fraction.resize(3, '0');
    *milliseconds = seconds * 1000 + PlatAtol(fraction.c_str());
    return 0;
}
