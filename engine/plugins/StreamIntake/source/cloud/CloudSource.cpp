#include "CloudSource.h"

#include <algorithm>

namespace intake {

std::string queryPart(std::string_view name, std::int64_t value) {
    return "&" + std::string(name) + "=" + std::to_string(value);
}

bool CloudSource::IsHasNextMedia() {
    return m_curMediaIndex + 1 < std::ssize(m_items);
}

bool CloudSource::takeWindowFromUrl(std::string_view url) {
    const auto start = numberAfter(url, "&&start=");
    const auto end = numberAfter(url, "&&end=");
    if (!start || !end)
        return true;
    m_window = {*start, *end};
    return *end > *start;
}

void CloudSource::packWindow(ParserOpenParam& param) const {
    // The clock of an index has 32 bits.
    param.windowStartMs = static_cast<std::uint32_t>(m_window.start);
    param.windowEndMs = static_cast<std::uint32_t>(m_window.end);
}

const TimelineItem* CloudSource::currentItem() const {
    return m_curMediaIndex >= 0 && m_curMediaIndex < std::ssize(m_items)
               ? &m_items[static_cast<std::size_t>(m_curMediaIndex)]
               : nullptr;
}

std::optional<std::ptrdiff_t> CloudSource::GetTimelineItemByTime(std::int64_t timeMs) const {
    if (m_items.empty() || timeMs < m_items.front().StartTime)
        return std::nullopt;
    const auto item =
        std::ranges::find_if(m_items, [timeMs](const TimelineItem& candidate) { return timeMs < candidate.EndTime; });
    return item == m_items.end() ? std::nullopt : std::optional(item - m_items.begin());
}

void CloudSource::appendAnnounced(const TimelineItem& item) {
    // From the back, where it nearly always is.
    if (std::find(m_items.rbegin(), m_items.rend(), item) == m_items.rend())
        m_items.push_back(item);
}

} // namespace intake
