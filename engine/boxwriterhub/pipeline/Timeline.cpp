#include "Timeline.h"

#include <algorithm>

namespace mux {
namespace {

using namespace std::chrono_literals;

/// Reordered pictures and a jittering clock step back by less than this.
constexpr Time kMaxStepBack = 1s;
/// Two tracks of one stream are never further apart.
constexpr Time kMaxTrackDistance = 5s;
constexpr Time kDefaultGapLimit = 4200ms;
constexpr Time kPaceMargin = 100ms;

} // namespace

Time StreamClock::Track::timeOf(std::uint32_t otherStampMs) const {
    return time + std::chrono::milliseconds(static_cast<std::int32_t>(otherStampMs - stampMs));
}

Time StreamClock::place(bool video, std::uint32_t stampMs) {
    std::optional<Track>& own = m_tracks[video];
    const std::optional<Track>& other = m_tracks[!video];
    Time time = own ? own->timeOf(stampMs) : other ? other->timeOf(stampMs) : Time{};

    if (own && time < own->time - kMaxStepBack) {
        // The first track to start over goes on where the stream stood, and the second keeps its distance to the first.
        const bool follows = other && abs(other->timeOf(stampMs) - other->time) <= kMaxTrackDistance &&
                             other->timeOf(stampMs) >= own->time - kMaxStepBack;
        time = follows ? other->timeOf(stampMs)
                       : std::max(own->time, other ? other->time : own->time) + kDefaultFrameInterval;
    }
    own = {stampMs, time};
    return time;
}

void GapRemover::shift(MediaSample& sample) {
    if (sample.video)
        learnPace(sample);
    // A stream of nothing but key frames is a time lapse, and its holes are meant.
    if (m_lastOrdinaryPicture && sample.start - m_end > limit())
        m_cut += sample.start - m_end;
    m_end = std::max(m_end, sample.end());
    sample.start -= m_cut;
}

void GapRemover::learnPace(const MediaSample& picture) {
    if (!picture.sync) {
        m_lastOrdinaryPicture = picture.start;
    } else if (!m_estimate && m_lastOrdinaryPicture && picture.start > *m_lastOrdinaryPicture) {
        // A hole says nothing about the pace.
        if (const Time step = picture.start - *m_lastOrdinaryPicture; step <= kDefaultGapLimit)
            m_estimate = step + kPaceMargin;
    }
}

Time GapRemover::limit() const {
    if (!m_estimate)
        return kDefaultGapLimit;
    const Time generous = *m_estimate * 3 / 2;
    return generous < kDefaultGapLimit ? generous : *m_estimate;
}

} // namespace mux
