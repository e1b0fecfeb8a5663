#include "RecordedDay.h"

#include <QDateTime>

#include <algorithm>

RecordedDay RecordedDay::of(QDate date, int utcOffsetSeconds) {
    const QDateTime midnight(date, QTime(0, 0), Qt::OffsetFromUTC, utcOffsetSeconds);
    RecordedDay day;
    day.start = midnight.toMSecsSinceEpoch();
    day.end = midnight.addDays(1).toMSecsSinceEpoch();
    return day;
}

void RecordedDay::trimSections() {
    if (sections.empty())
        return;
    sections.front().endTime = std::min(sections.front().endTime, end - 1);
    sections.back().startTime = std::max(sections.back().startTime, start);
}

int RecordedDay::indexAt(ZrInt64 time) const {
    int index = static_cast<int>(sections.size()) - 1;
    while (index >= 0 && !contains(index, time))
        --index;
    return index;
}

bool RecordedDay::contains(int index, ZrInt64 time) const {
    if (index < 0 || index >= std::ssize(sections))
        return false;
    const SPECIFIC_REGION& section = sections[static_cast<size_t>(index)];
    return section.startTime <= time && time <= section.endTime;
}

ZrInt64 RecordedDay::gapAfter(int index) const {
    if (index < 1 || index >= std::ssize(sections))
        return 0;
    return sections[static_cast<size_t>(index) - 1].startTime - sections[static_cast<size_t>(index)].endTime;
}
