#include "PictureOrder.h"

#include <algorithm>

namespace mux {
namespace {

/// A decoder holds no more pictures than this (H.264, A.3.1; H.265, A.4.2).
constexpr std::size_t kMaxReorderDepth = 16;
constexpr Time kShortestPicture = std::chrono::milliseconds(1);

} // namespace

PictureOrder::PictureOrder(unsigned reorderDepth, Time frameInterval)
    : m_depth(std::min<std::size_t>(reorderDepth, kMaxReorderDepth)), m_frameInterval(frameInterval) {}

void PictureOrder::push(MediaSample picture) {
    m_pending.push_back({std::move(picture), std::nullopt, std::nullopt});
    ++m_unsettled;
    settle();
}

void PictureOrder::end() {
    m_ended = true;
    settle();
}

// With more unsettled pictures than the depth, none still to come can be shown before the first of them.
void PictureOrder::settle() {
    while (m_unsettled > (m_ended ? 0 : m_depth))
        settleNext();
}

void PictureOrder::settleNext() {
    const auto earliest = std::ranges::min_element(m_pending, [](const Pending& a, const Pending& b) {
        return (a.shown ? Time::max() : a.picture.start) < (b.shown ? Time::max() : b.picture.start);
    });
    const Time shown = risingTime(earliest->picture.start);
    earliest->shown = shown;
    --m_unsettled;
    std::ranges::find_if(m_pending, [](const Pending& pending) { return !pending.decoded; })->decoded = shown;
}

Time PictureOrder::risingTime(Time stamp) {
    Time time{};
    if (m_lastStamp) {
        const bool advances = stamp - *m_lastStamp > kShortestPicture;
        time = advances ? std::max(stamp, m_lastTime + kShortestPicture) : m_lastTime + m_frameInterval;
    }
    m_lastStamp = stamp;
    m_lastTime = time;
    return time;
}

std::optional<PictureOrder::Timed> PictureOrder::pop() {
    if (m_pending.empty() || !m_pending.front().shown || !m_pending.front().decoded)
        return std::nullopt;
    Pending& front = m_pending.front();
    Timed timed{std::move(front.picture), *front.decoded, *front.shown};
    m_pending.pop_front();
    return timed;
}

} // namespace mux
