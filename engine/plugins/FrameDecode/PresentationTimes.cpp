#include "PresentationTimes.h"

#include <algorithm>

namespace {

/// No picture is overtaken by more frames than this: twice the largest picture buffer, which covers field pairs.
constexpr int64_t kLongestWait = 32;

} // namespace

int64_t PresentationTimes::add(QM2FrameTime time) {
    if (std::ssize(m_tickets) > 2 * kLongestWait)
        take(m_tickets.front(), false);
    m_starts.insert(std::ranges::upper_bound(m_starts, time.dwTimeStart), time.dwTimeStart);
    m_lastSpan = time.dwTimeSpan;
    return m_tickets.emplace_back(m_nextTicket++);
}

std::optional<QM2FrameTime> PresentationTimes::take(int64_t ticket, bool reorders) {
    if (std::erase(m_tickets, ticket) == 0)
        return std::nullopt;
    // A damaged frame yields no picture. Its time has to go too, or every later picture would be shown a frame late.
    const size_t lost =
        std::erase_if(m_tickets, [&](int64_t other) { return other < ticket - (reorders ? kLongestWait : 0); });
    const uint32_t start = m_starts[lost];
    m_starts.erase(m_starts.begin(), m_starts.begin() + static_cast<ptrdiff_t>(lost) + 1);
    return QM2FrameTime{start, m_starts.empty() ? m_lastSpan : m_starts.front() - start};
}

void PresentationTimes::clear() {
    m_tickets.clear();
    m_starts.clear();
}
