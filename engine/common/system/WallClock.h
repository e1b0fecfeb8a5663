// Calendar time, and its forms as text.
#pragma once

#include <cstddef>
#include <cstdint>

struct LocalDateTime {
    uint16_t year, month, day, hour, minute, second, millisecond;
};

struct TimeOfDay {
    uint32_t seconds;      ///< since 1970 UTC
    uint32_t microseconds; ///< in steps of a millisecond
};

int GetLocalDateTime(LocalDateTime* time);
int GetTimeOfDay(TimeOfDay* time);
/// Shifts a count of seconds by the local time zone, into `local` or, when that is null, in place.
bool UtcToLocalSeconds(uint32_t* seconds, uint32_t* local);
uint32_t GetDaysSince1970();

inline constexpr size_t kTimePrefixBytes = sizeof "00:00:00.000    \r\n";
/// Writes the local time of day and four blanks. Returns the length.
int FormatTimePrefix(char (&buffer)[kTimePrefixBytes], bool addLineEnd);

/// To standard output, the first behind the local time of day.
[[gnu::format(printf, 1, 2)]] int TimedPrintf(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void CommonPrintf(const char* format, ...);

/// The start of a normal-play-time range (RFC 2326 3.6), such as "1:02:03.25-"; 0 for "now" or an open start.
int ParseNptTime(const char* text, uint32_t* milliseconds);
