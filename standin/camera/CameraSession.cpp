/*
 * Serves one client of one camera: handle() acts on a message at once, and pump() sends what has
 * become due since. Queries are answered from a snapshot of the camera, except that thumbnails
 * wait in a list until they are rendered and leave through pump(). A stalled camera leaves queries
 * unanswered, while an offline one is reported. There is no lock, so both methods must be called
 * on one thread.
 */
#include "CameraSession.h"

#include "AppMessages.h"
#include "flowrelay/proto/RelayMessage.pb.h"

#include <ranges>

namespace standin {

namespace {

/// How soon a stream notices that its camera was changed.
constexpr Milliseconds kCameraPoll{100};
constexpr Milliseconds kThumbnailPoll{10};
constexpr int64_t kCardBytes = 64LL << 30;
// At 60 bytes a millisecond, an hour of recordings takes 216,000,000 bytes, and the card is full
// after about 13 days.
constexpr int64_t kCardBytesPerRecordedMs = 60;
constexpr int kCardUsable = 3;

void describeCard(Cameras& cameras, const Camera& camera, relay::SdCard& card) {
    if (!camera.device.hasSdCard)
        return;
    int64_t usedBytes = 0;
    // Asking from time 0 still counts only what was recorded since the card was formatted, as
    // sections() cuts off the rest.
    for (const Section& section : cameras.sections(camera, 0, nowMs()))
        usedBytes += (section.end - section.start) * kCardBytesPerRecordedMs;
    card.set_present(true);
    card.set_total_bytes(kCardBytes);
    card.set_free_bytes(std::max<int64_t>(kCardBytes - usedBytes, 0));
    card.set_status(kCardUsable);
}

/// Adds the page's share of `items`, newest first. True when there are more.
template <class Item, class Spans>
bool addPage(const std::vector<Item>& items, const relay::TimelineQuery& query, Spans& spans) {
    // A size of 0 counts as 1. Of five items in pages of two, page 0 holds the fifth and fourth,
    // and page 2 the first alone, with no more to come.
    const size_t pageSize = std::max(query.page_size(), 1U);
    const size_t first = std::min(pageSize * query.page(), items.size());
    for (const Item& item : items | std::views::reverse | std::views::drop(first) | std::views::take(pageSize)) {
        auto& span = *spans.Add();
        span.set_start_time(item.start);
        span.set_end_time(item.end);
        if constexpr (std::is_same_v<Item, Event>)
            span.set_event_type(item.type);
    }
    return first + pageSize < items.size();
}

void listTimeline(Cameras& cameras, const Camera& camera, const relay::TimelineQuery& query,
                  relay::TimelinePage& page) {
    if (!camera.device.hasSdCard)
        return;
    const int64_t from = query.start_time();
    const int64_t to = query.end_time();
    const bool moreSections = addPage(cameras.sections(camera, from, to), query, *page.mutable_sections());
    const bool moreEvents = addPage(cameras.events(camera, from, to), query, *page.mutable_events());
    // Both lists use the same page number, so the shorter one comes back empty while the longer
    // goes on.
    page.set_more(moreSections || moreEvents);
}

} // namespace

CameraSession::~CameraSession() {
    endTalk();
}

void CameraSession::handle(const relay::Envelope& message) {
    switch (message.body_case()) {
    case relay::Envelope::kStartStream:
        // The new stream is made before the old one goes, so for a moment the camera counts both.
        m_stream = Stream::start(m_cameras, m_cameraId, message.start_stream(), m_outlet);
        m_toldOffline = false;
        return;
    case relay::Envelope::kStopStream: return m_stream.reset();
    case relay::Envelope::kCredit:
        // Credit for a stream that has been replaced may still come in; it must not count for the
        // new one.
        if (m_stream && m_stream->id() == message.credit().stream_id())
            m_stream->addCredit(message.credit().bytes());
        return;
    case relay::Envelope::kRelayed:
        if (message.relayed().device_id() != m_cameraId)
            throw std::runtime_error("a message for another camera");
        return serveAppMessage(m_cameras, message.relayed(), m_outlet);
    case relay::Envelope::kTalkFrame:
        m_isTalking = true;
        return m_cameras.hear(m_cameraId, {message.talk_frame().codec(), message.talk_frame().sample_rate(), true},
                              message.talk_frame().data());
    case relay::Envelope::kTalkEnd: return endTalk();
    default: return answerQuery(message);
    }
}

void CameraSession::answerQuery(const relay::Envelope& query) {
    if (!query.has_sd_card_query() && !query.has_timeline_query() && !query.has_thumbnail_query())
        throw std::runtime_error("a message that no camera takes");
    Json::Value entry;
    entry["id"] = m_cameraId;
    m_cameras.log().add(query.has_sd_card_query()    ? "camera/sd-card"
                        : query.has_timeline_query() ? "camera/timeline"
                                                     : "camera/thumbnail",
                        entry);
    const auto camera = m_cameras.find(m_cameraId);
    if (camera && camera->hardware.isStalled)
        return;

    relay::Envelope answer;
    answer.set_query_id(query.query_id());
    if (!camera || !camera->isReachable())
        answer.mutable_camera_offline();
    else if (query.has_sd_card_query())
        describeCard(m_cameras, *camera, *answer.mutable_sd_card());
    else if (query.has_timeline_query())
        listTimeline(m_cameras, *camera, query.timeline_query(), *answer.mutable_timeline_page());
    else
        return m_thumbnails.push_back({query.query_id(), m_cameras.studio().picture(camera->scene())});
    m_outlet.send(answer);
}

void CameraSession::endTalk() {
    // The exchange makes a second call do nothing, as when the link closes after the talk has
    // ended.
    if (std::exchange(m_isTalking, false))
        m_cameras.change(m_cameraId, [](Device&, Camera::Hardware& hardware) { hardware.talk.isActive = false; });
}

Milliseconds CameraSession::pump() {
    sendReadyThumbnails();
    return std::min(m_stream ? pumpStream() : kIdle, m_thumbnails.empty() ? kIdle : kThumbnailPoll);
}

Milliseconds CameraSession::pumpStream() {
    const auto camera = m_cameras.find(m_cameraId);
    const bool isOffline = !camera || !camera->isReachable();
    // True only when the camera goes from reachable to offline. The flag follows the state either
    // way, so a camera that comes back and drops out again is reported again.
    if (std::exchange(m_toldOffline, isOffline) != isOffline && isOffline) {
        relay::Envelope message;
        message.mutable_camera_offline()->set_stream_id(m_stream->id());
        m_outlet.send(message);
    }
    // A live frame due in 400 ms still gives a wait of 100 ms, so that a change to the camera is
    // noticed in time.
    if (!isOffline && !camera->hardware.isStalled)
        return std::min(m_stream->pump(*camera), kCameraPoll);
    m_stream->interrupt();
    return kCameraPoll;
}

void CameraSession::sendReadyThumbnails() {
    // The predicate sends as well as tests; std::erase_if calls it once per element, so no answer
    // goes out twice. A slow picture does not hold up those behind it.
    std::erase_if(m_thumbnails, [this](const PendingThumbnail& pending) {
        if (!Studio::isReady(pending.jpeg))
            return false;
        relay::Envelope answer;
        answer.set_query_id(pending.queryId);
        answer.mutable_thumbnail()->set_jpeg(pending.jpeg.get());
        m_outlet.send(answer);
        return true;
    });
}

} // namespace standin
