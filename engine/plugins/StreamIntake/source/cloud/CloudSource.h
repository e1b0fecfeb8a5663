#pragma once

#include "engine/plugins/StreamIntake/source/IBaseSource.h"

namespace intake {

/// What the sources of the cloud store share: they play a list of items, one HTTP request each, as a single stream. In
/// open-ended mode the list grows as each answer names the item after it.
class CloudSource : public IBaseSource {
protected:
    using IBaseSource::IBaseSource;

    bool IsReconnect() override { return false; }
    bool IsHasNextMedia() override;
    /// A recording is evidence: a piece that cannot be fetched is an error, not a gap.
    bool skipsFailedMedia() override { return false; }

    /// Takes the window from "&&start=" and "&&end=" of a URL that is played without a list; false for an empty one.
    bool takeWindowFromUrl(std::string_view url);
    void packWindow(ParserOpenParam& param) const;
    const TimelineItem* currentItem() const;
    /// The index of the item that holds `timeMs`, or of the next when that lies in a gap.
    std::optional<std::ptrdiff_t> GetTimelineItemByTime(std::int64_t timeMs) const;
    /// Unless the list has it already.
    void appendAnnounced(const TimelineItem& item);

    std::string m_pszUrlNoTime; ///< The URL as given, to which each item's parameters are appended.
    std::vector<TimelineItem> m_items;
    std::ptrdiff_t m_curMediaIndex = 0;
    QM2TimeRange m_window;
    std::int64_t m_llTimelineStartTime = 0;
    std::int64_t m_llBasicTime = 0;
    bool m_bIsNewTimelineMode = false;
};

/// "&name=value".
std::string queryPart(std::string_view name, std::int64_t value);

} // namespace intake
