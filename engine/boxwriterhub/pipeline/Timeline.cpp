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
    std::optional<Track>& other = m_tracks[!video];
    if (other && other->leapTakenBack != Time{}) {
        // When this track's stamps leap with the other's, the whole stream did: the hole is real, and left to the gap
        // remover.
        if (abs(other->timeOf(stampMs) - other->time) <= kMaxTrackDistance)
            other->time += other->leapTakenBack;
        other->leapTakenBack = {};
    }
    Time time = own ? own->timeOf(stampMs) : other ? other->timeOf(stampMs) : Time{};
    const bool stepsBack = own && time < own->time - kMaxStepBack;
    // Further ahead of both tracks than two tracks of one stream can be apart: a stray stamp, or a hole in the stream
    // that the other track's next sample will tell.
    const bool leapsAlone = own && other && time > std::max(own->time, other->time) + kMaxTrackDistance;
    Time leapTakenBack = own && !stepsBack ? own->leapTakenBack : Time{};
    if (stepsBack || leapsAlone) {
        // The first track to start over goes on where the stream stood, and the second keeps its distance to the first.
        const bool follows = other && abs(other->timeOf(stampMs) - other->time) <= kMaxTrackDistance &&
                             other->timeOf(stampMs) >= own->time - kMaxStepBack;
        const Time placed = follows      ? other->timeOf(stampMs)
                            : leapsAlone ? own->time + kDefaultFrameInterval
                                         : std::max(own->time, other ? other->time : own->time) + kDefaultFrameInterval;
        leapTakenBack = leapsAlone && !follows ? time - placed : Time{};
        time = placed;
    }
    own = {stampMs, time, leapTakenBack};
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
