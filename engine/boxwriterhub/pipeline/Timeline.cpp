#include "Timeline.h"

#include <algorithm>

namespace mux {
namespace {

using namespace std::chrono_literals;

/// Reordered pictures and a jittering clock step back by less than this.
constexpr Time kMaxStepBack = 1s;
/// Two tracks of one stream are never further apart.
constexpr Time kMaxTrackDistance = 5s;
/// For a track whose stamps stand still.
constexpr std::size_t kMaxHeldFrames = 1000;
constexpr Time kDefaultGapLimit = 4200ms;
constexpr Time kPaceMargin = 100ms;

} // namespace

Time StreamClock::Track::timeOf(std::uint32_t otherStampMs) const {
    return time + std::chrono::milliseconds(static_cast<std::int32_t>(otherStampMs - stampMs));
}

void StreamClock::place(const Mp4MuxFrame& frame, const Take& take) {
    if (m_leap && m_leap->video == frame.bVideo) {
        const Track& own = *m_tracks[frame.bVideo];
        if (const Time time = own.timeOf(frame.dwTimeStamp); time >= own.time - kMaxStepBack) {
            hold(frame, time);
            // The other track has had the time to tell, and has fallen silent.
            if (time - m_leap->from > kMaxTrackDistance || m_leap->frames.size() > kMaxHeldFrames)
                settle(true, take);
            return;
        }
        // Back on the stamps of the stream: those that leapt were astray.
        settle(false, take);
    } else if (m_leap) {
        // When this track's stamps leap with the other's, the whole stream did: the hole is real, and left to the gap
        // remover.
        const Track& leapt = *m_tracks[m_leap->video];
        settle(abs(leapt.timeOf(frame.dwTimeStamp) - leapt.time) <= kMaxTrackDistance, take);
    }
    if (const std::optional<Time> time = timeOf(frame))
        take(frame, *time);
}

std::optional<Time> StreamClock::timeOf(const Mp4MuxFrame& frame) {
    const std::uint32_t stampMs = frame.dwTimeStamp;
    std::optional<Track>& own = m_tracks[frame.bVideo];
    const std::optional<Track>& other = m_tracks[!frame.bVideo];
    Time time = own ? own->timeOf(stampMs) : other ? other->timeOf(stampMs) : Time{};
    const bool stepsBack = own && time < own->time - kMaxStepBack;
    // Further ahead of both tracks than two tracks of one stream can be apart: a stray stamp, or a hole in the stream
    // that the other track's next frame will tell. A track that has fallen that far behind tells nothing.
    const bool otherGoesOn = own && other && other->time >= own->time - kMaxTrackDistance;
    const bool leapsAlone = otherGoesOn && time > std::max(own->time, other->time) + kMaxTrackDistance;
    if (stepsBack || leapsAlone) {
        // The first track to start over goes on where the stream stood, and the second keeps its distance to the first.
        const bool follows = other && abs(other->timeOf(stampMs) - other->time) <= kMaxTrackDistance &&
                             other->timeOf(stampMs) >= own->time - kMaxStepBack;
        if (leapsAlone && !follows) {
            m_leap = Leap{frame.bVideo, time - (own->time + kDefaultFrameInterval), time, {}};
            hold(frame, time);
            return std::nullopt;
        }
        time = follows ? other->timeOf(stampMs)
                       : std::max(own->time, other ? other->time : own->time) + kDefaultFrameInterval;
    }
    own = {stampMs, time};
    return time;
}

void StreamClock::hold(const Mp4MuxFrame& frame, Time time) {
    Leap::Held& held = m_leap->frames.emplace_back(frame, zr::Bytes(frame.data.begin(), frame.data.end()), time);
    held.frame.data = {}; // The producer's bytes last only as long as its call.
    m_tracks[frame.bVideo] = {frame.dwTimeStamp, time};
}

void StreamClock::settle(bool stampsHold, const Take& take) {
    if (!m_leap)
        return;
    const Leap leap = std::move(*m_leap);
    m_leap.reset();
    const Time back = stampsHold ? Time{} : leap.takenBack;
    m_tracks[leap.video]->time -= back;
    for (const Leap::Held& held : leap.frames) {
        Mp4MuxFrame frame = held.frame;
        frame.data = held.data;
        take(frame, held.time - back);
    }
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
