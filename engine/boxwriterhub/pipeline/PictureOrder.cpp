#include "PictureOrder.h"

#include <algorithm>

namespace mux {
namespace {

/// A decoder holds no more pictures than this (H.264, A.3.1; H.265, A.4.2).
constexpr std::size_t kMaxReorderDepth = 16;
/// Far more than a picture waits for those shown before it in any stream that a decoder takes; what holds back more
/// is a stamp that leapt ahead.
constexpr std::size_t kMaxWaiting = 128;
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
    const auto earliest = [this] {
        return std::ranges::min_element(
            m_pending, {}, [](const Pending& pending) { return pending.shown ? Time::max() : pending.picture.start; });
    };
    while (m_unsettled > (m_ended ? 0 : m_depth))
        settle(*earliest());
    // A picture whose time no later one reaches, as after a leap of the camera's clock, holds back no more than this.
    while (m_pending.size() > kMaxWaiting && !m_pending.front().shown)
        settle(m_pending.front());
}

void PictureOrder::settle(Pending& picture) {
    const Time shown = risingTime(picture.picture.start);
    picture.shown = shown;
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
