/*
 * Turns each engine status into a new state and an action for the caller. Stops and messages have
 * helpers, because their value decides the outcome; the rest is settled in the switch. The retry
 * count links one call to the next, so statuses must arrive in the order in which they happened.
 */
#include "StatusPolicy.h"

namespace {

constexpr int kMessageNearSectionEnd = 0x8019;
constexpr int kMessageStreamErrors[] = {-22, -29};

} // namespace

StatusPolicy::Action StatusPolicy::update(const PlayerStatusInfo& info, bool live, bool sectionsDone) {
    switch (info.status) {
    case kPlayerStatusStopped: return onStopped(info.value, live, sectionsDone);
    case kPlayerStatusMessage: return onMessage(info.value);
    case kPlayerStatusReady: m_state = kPlayerStateReady; return Action::PlayAndReport;
    case kPlayerStatusPlaying: m_state = kPlayerStatePlaying; break;
    case kPlayerStatusPaused: m_state = kPlayerStatePaused; break;
    case kPlayerStatusRenderingStart:
        m_state = kPlayerStateRendering;
        // A picture has come, so the next failure gets the full number of tries again.
        m_retryCount = 0;
        break;
    case kPlayerStatusBuffering:
        if (info.value == kBufferingBegins)
            m_state = kPlayerStateBuffering;
        if (info.value == kBufferingEnds)
            m_state = kPlayerStateBuffered;
        break;
    default: break;
    }
    return Action::Report;
}

StatusPolicy::Action StatusPolicy::onStopped(int reason, bool live, bool sectionsDone) {
    if (reason == kStopSourceCompleted) {
        m_state = kPlayerStateCompleted;
        // While sections remain, the end of one is not reported, though the state already says
        // completed.
        return sectionsDone ? Action::Report : Action::Ignore;
    }
    m_state = kPlayerStateStopped;
    if (reason != kStopStreamFailed)
        return Action::Report;

    // With a limit of 3, three live failures in a row give Retry and counts of 1, 2 and 3; the
    // fourth is reported and sets the count back to 0.
    const bool retry = live && m_retryCount < m_retryLimit;
    m_retryCount = retry ? m_retryCount + 1 : 0;
    return retry ? Action::Retry : Action::Report;
}

StatusPolicy::Action StatusPolicy::onMessage(int message) {
    for (const int error : kMessageStreamErrors) {
        if (message == error)
            m_state = kPlayerStateError;
    }
    if (message != kMessageNearSectionEnd)
        return Action::Report;
    m_state = kPlayerStateError;
    return Action::NextSectionOrReport;
}
