#pragma once

#include "TileContext.h"

/// Maps the position of a player that skips the gaps between recorded sections back to calendar time.
class SectionClock {
public:
    /// `start` is the time that was sought.
    SectionClock(const TileContext& day, ZrInt64 start) : m_day(&day), m_section(day.FindSectionIndex(start)) {}

    ZrInt64 calendarTime(ZrInt64 position) {
        // The sections are listed newest first.
        if (m_section > 0 && !m_day->IsTimeInSectionIndex(m_section, position + m_skipped)) {
            --m_section;
            if (!m_day->IsTimeInSectionIndex(m_section, position + m_skipped))
                m_skipped += m_day->GetSectionGap(m_section + 1);
        }
        return position + m_skipped;
    }

private:
    const TileContext* m_day;
    int m_section;
    ZrInt64 m_skipped = 0;
};
