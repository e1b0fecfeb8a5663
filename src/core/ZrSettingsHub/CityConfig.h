#pragma once

#include "base/Export.h"

#include <span>
#include <string>

// The cities, and their time zones, that a new camera can be placed in. Filled once at start on the GUI thread and
// only read afterwards.

struct CITY_ITEM {
    std::string name; ///< as shown to the user
    std::string id;
    std::string value; ///< the time-zone text that is sent on
};

/// Appends the entries of config/timezones-zh.xml or timezones-en.xml: 0, or -1 for a missing or broken file.
ZR_EXPORT int InitializeCityConfig(bool chinese);

ZR_EXPORT std::span<const CITY_ITEM> GetTotalCityItems();

/// Empty for an index outside the table.
ZR_EXPORT const char* GetCityValue(int index);
/// The name and the value of the city chosen in the local settings; empty when none is.
ZR_EXPORT const char* GetCurCity();
ZR_EXPORT const char* CurAddDeviceCityValue();

/// The first entry with this id, or whose value holds this text; 0 when there is none. Values read like
/// "Asia/Kolkata (GMT+5:30) offset 19800", so "(GMT+8)" finds a city on UTC+08:00.
ZR_EXPORT int GetIndexByCityId(const char* id);
ZR_EXPORT int GetIndexByTimeZone(const char* text);
/// The first entry whose value's offset from UTC has as many whole hours as `offsetSeconds`, so that a machine on
/// UTC+05:30 is offered a city on UTC+05:00 or UTC+05:30, whichever comes first; 0 when there is none.
ZR_EXPORT int GetIndexByUtcOffset(int offsetSeconds);
