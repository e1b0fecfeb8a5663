#include "CameraQueries.h"

#include <algorithm>

namespace TRB {
namespace {

using namespace std::chrono_literals;

constexpr Milliseconds kSdCardTimeout = 15s;
constexpr Milliseconds kThumbnailLifetime = 30s;
constexpr std::int64_t kMaxPageSize = 10'000;
constexpr std::size_t kMaxTimelineItems = 1'000'000;

/// Holds a busy flag for a scope, if it was free.
class Turn {
public:
    explicit Turn(std::atomic_flag& busy) : m_busy(busy), m_taken(!busy.test_and_set()) {}
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    ~Turn() {
        if (m_taken)
            m_busy.clear();
    }
    explicit operator bool() const { return m_taken; }

private:
    std::atomic_flag& m_busy;
    const bool m_taken;
};

void appendPage(_TCP_OUTTIMELINEPARAM& timeline, const relay::TimelinePage& page) {
    for (const auto& section : page.sections())
        timeline.sections.push_back({section.start_time(), section.end_time()});
    for (const auto& event : page.events())
        timeline.events.push_back({std::to_string(event.event_type()), event.start_time(), event.end_time()});
}

/// A recording that begins between two pages shifts the later ones, which then repeat an item.
template <typename Item, typename Key>
void sortNewestFirst(std::vector<Item>& items, Key key) {
    std::ranges::stable_sort(items, std::greater(), key);
    const auto repeats = std::ranges::unique(items, {}, key);
    items.erase(repeats.begin(), repeats.end());
}

} // namespace

StreamErrorCode CameraQueries::ask(const relay::Envelope& query, Clock::time_point deadline, relay::Envelope& answer) {
    const StreamErrorCode result = m_exchange.ask(query, deadline, answer);
    return result == kStreamOk && answer.has_camera_offline() ? kStreamCameraOffline : result;
}

StreamErrorCode CameraQueries::sdCard(SDCardInfo_t& info) {
    const Turn turn(m_sdCardBusy);
    if (!turn)
        return kStreamBusy;
    relay::Envelope query;
    query.mutable_sd_card_query();
    relay::Envelope answer;
    if (const auto result = ask(query, Clock::now() + kSdCardTimeout, answer); result != kStreamOk)
        return result == kStreamTimeout ? kStreamSdCardTimeout : result;
    const relay::SdCard& card = answer.sd_card();
    if (!card.present())
        return kStreamNoData;
    info = {card.free_bytes(), card.total_bytes(), card.status()};
    return kStreamOk;
}

StreamErrorCode CameraQueries::timeline(const _TCP_INTIMELINEPARAM& range, _TCP_OUTTIMELINEPARAM& timeline,
                                        Milliseconds timeout) {
    const Turn turn(m_timelineBusy);
    if (!turn)
        return kStreamBusy;
    const auto deadline = Clock::now() + timeout;
    relay::Envelope query;
    relay::TimelineQuery& page = *query.mutable_timeline_query();
    page.set_start_time(range.startTime);
    page.set_end_time(range.endTime);
    page.set_page_size(std::uint32_t(range.pageSize > 0 ? std::min(range.pageSize, kMaxPageSize) : kMaxPageSize));

    _TCP_OUTTIMELINEPARAM joined;
    relay::Envelope answer;
    do {
        if (const auto result = ask(query, deadline, answer); result != kStreamOk)
            return result;
        appendPage(joined, answer.timeline_page());
        if (!answer.has_timeline_page() || joined.sections.size() + joined.events.size() > kMaxTimelineItems)
            return kStreamProtocolError;
        page.set_page(page.page() + 1);
    } while (answer.timeline_page().more());

    sortNewestFirst(joined.sections, &TimelineSection::startTime);
    sortNewestFirst(joined.events, [](const TimelineEvent& event) { return std::tie(event.startTime, event.type); });
    timeline = std::move(joined);
    return kStreamOk;
}

StreamErrorCode CameraQueries::thumbnail(_Aspect_Ratio_ ratio, std::string& jpeg, Milliseconds timeout) {
    if (const std::lock_guard lock(m_thumbnailMutex);
        !m_thumbnail.empty() && Clock::now() - m_thumbnailTime < kThumbnailLifetime) {
        jpeg = m_thumbnail;
        return kStreamOk;
    }
    relay::Envelope query;
    query.mutable_thumbnail_query()->set_ratio_width(ratio.width);
    query.mutable_thumbnail_query()->set_ratio_height(ratio.height);
    relay::Envelope answer;
    if (const auto result = ask(query, Clock::now() + timeout, answer); result != kStreamOk)
        return result;
    if (answer.thumbnail().jpeg().empty())
        return kStreamNoData;

    const std::lock_guard lock(m_thumbnailMutex);
    jpeg = m_thumbnail = answer.thumbnail().jpeg();
    m_thumbnailTime = Clock::now();
    return kStreamOk;
}

} // namespace TRB
