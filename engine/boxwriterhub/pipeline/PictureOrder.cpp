#include "PictureOrder.h"

#include <algorithm>

namespace mux {
namespace {

/// A decoder holds no more pictures than this (H.264, A.3.1; H.265, A.4.2).
constexpr std::size_t kMaxReorderDepth = 16;
/// Far more than a picture waits for those shown before it in any stream that a decoder takes; what holds back more
/// is a count that the stream never reaches, such as a stray one ahead of counts that start over.
constexpr std::size_t kMaxWaiting = 128;
constexpr Time kShortestPicture = std::chrono::milliseconds(1);

/// What encoders count from one frame to the next until the stream shows otherwise: H.264 leaves room for the
/// second field of each frame.
std::int64_t usualCountStep(mp4::VideoCodec codec) {
    return codec == mp4::VideoCodec::H265 ? 1 : 2;
}

} // namespace

PictureOrder::PictureOrder(mp4::VideoCodec codec, unsigned reorderDepth, Time frameInterval)
    : m_depth(std::min<std::size_t>(reorderDepth, kMaxReorderDepth)), m_frameInterval(frameInterval),
      m_usualCountStep(usualCountStep(codec)), m_counter(codec == mp4::VideoCodec::H265),
      m_countStep(m_usualCountStep) {}

void PictureOrder::push(MediaSample picture) {
    const auto count = m_counter.next(picture.data);
    // Every picture before one that begins a run is shown before it; one whose count is unknown is shown in the order
    // in which it came.
    if (!count || count->beginsSequence || startsOver(*count)) {
        settle(/*all=*/true);
        beginRun(count);
    }
    m_stamps.push_back(picture.start);
    m_pending.push_back({std::move(picture), count ? std::optional(count->value) : std::nullopt});
    ++m_unsettled;
    settle(/*all=*/false);
}

void PictureOrder::end() {
    settle(/*all=*/true);
}

// A picture that later counts are derived from comes after every picture shown ahead of it. When it counts below one
// already shown, the counts have started over unannounced: after H.264's memory_management_control_operation 5, an
// H.265 CRA picture after an end of sequence, or a stray count shown because too many pictures waited behind it.
bool PictureOrder::startsOver(const Count& count) const {
    return count.reference && m_lastShownCount && count.value < *m_lastShownCount;
}

// The step is the encoder's and outlives the run: it took two pictures to widen it, so no lost picture set it, and a
// picture shown late narrows it at once. Learned again at every IDR picture, it would hold a stream that counts wider
// than the usual step back by as many pictures as a decoder may hold, a group at a time.
void PictureOrder::beginRun(const std::optional<Count>& first) {
    m_widerStep.reset();
    m_lastShownCount.reset();
    // A sequence's first picture is shown ahead of all that follow it. Counts that start over unannounced start from
    // 0, the count that memory_management_control_operation 5 leaves to its picture (H.264 8.2.1), so a first picture
    // counted above it waits for those shown between.
    if (first && !first->beginsSequence)
        m_lastShownCount = std::min<std::int64_t>(0, first->value - m_countStep);
}

// The picture with the lowest count is shown next, once it follows the last one shown by no more than a step, or, in
// a stream that leaves counts out, once more pictures wait than a decoder may hold back.
void PictureOrder::settle(bool all) {
    while (m_unsettled > 0) {
        const auto next = std::ranges::min_element(m_pending, {}, [](const Pending& pending) {
            return pending.shown ? INT64_MAX : pending.count.value_or(INT64_MIN);
        });
        if (!all && m_unsettled <= m_depth && !isNextShown(*next))
            break;
        settle(*next);
    }
    while (m_pending.size() > kMaxWaiting && !m_pending.front().shown)
        settle(m_pending.front());
}

bool PictureOrder::isNextShown(const Pending& picture) const {
    return !picture.count || !m_lastShownCount || *picture.count <= *m_lastShownCount + m_countStep;
}

void PictureOrder::settle(Pending& picture) {
    if (picture.count)
        learnStep(*picture.count);
    const auto earliest = std::ranges::min_element(m_stamps);
    const Time shown = risingTime(*earliest);
    m_stamps.erase(earliest);
    picture.shown = shown;
    --m_unsettled;
    std::ranges::find_if(m_pending, [](const Pending& pending) { return !pending.decoded; })->decoded = shown;
}

// A picture shown late, or one step narrower than the last, narrows the step at once. A wider one is believed only once
// the next is as wide: a step measured across a lost B-frame would let every reference after it be shown ahead of the
// B-frame that follows it.
void PictureOrder::learnStep(std::int64_t count) {
    const std::int64_t step = count - m_lastShownCount.value_or(count);
    m_lastShownCount = std::max(m_lastShownCount.value_or(count), count);
    if (step > m_countStep && !m_widerStep) {
        m_widerStep = step;
        return;
    }
    if (step > m_countStep)
        m_countStep = std::min(step, *m_widerStep);
    else if (step != 0)
        m_countStep = std::min(m_countStep, std::abs(step));
    m_widerStep.reset();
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
