#pragma once

#include "src/ui/Zerano/devices/PlayTypes.h"

#include <QDate>

#include <vector>

/// What was recorded of a device on one calendar day; times in ms since the epoch.
struct RecordedDay {
    /// The empty day `date` in a time zone `utcOffsetSeconds` east of Greenwich.
    static RecordedDay of(QDate date, int utcOffsetSeconds);

    /// Cuts off what the first and the last section have outside the day.
    void trimSections();

    /// -1 when no section contains the time; of two that do, the earlier.
    int indexAt(ZrInt64 time) const;
    bool contains(int index, ZrInt64 time) const;
    /// The idle time between a section and the next later one; 0 when there is no such pair.
    ZrInt64 gapAfter(int index) const;
    /// All zero when there is no section.
    SPECIFIC_REGION latest() const { return sections.empty() ? SPECIFIC_REGION() : sections.front(); }

    ZrInt64 start = 0;
    ZrInt64 end = 0;                       ///< The first millisecond of the next day.
    std::vector<SPECIFIC_REGION> sections; ///< Newest first.
    std::vector<SPECIFIC_REGION> events;
};
