// The way of the engine's statuses through the controller: queued on the engine's threads, acted on and reported on
// the callback thread.

#include "HRXPlayerController.h"

#include "src/ui/Zerano/player/PlayerLog.h"

namespace {

constexpr std::chrono::seconds kStopWait{10};

} // namespace

void HRXPlayerController::PlayerStatusCallback(const PlayerStatusInfo& info) {
    const bool progress =
        info.status == kPlayerStatusBuffering && info.value != kBufferingBegins && info.value != kBufferingEnds;
    if (!progress)
        kLog.debug("$$##Player Index:{},PlayerStatusCallback,wParam:{:#x},lParam:{:#x}", m_index, info.status,
                   info.value);

    m_callbackThread.post([this, info, playId = m_playId.load()] { PlayerStatusCallbackParsing(info, playId); });
    // Signalled from here, so that a stop never depends on what the callback thread is busy with.
    if (info.status == kPlayerStatusStopped)
        setEngineStopped(true);
    if (info.status == kPlayerStatusPlaying)
        setEngineStopped(false);
}

void HRXPlayerController::Mp4RecordCallback(const MP4RECORDINFO& info) {
    kLog.trace("{}", info.filePath);
    const RECORD_TIME_INFO time{.filePath = info.failed ? info.filePath : std::string(),
                                .recordTimeMs = static_cast<int>(info.recordTimeMs),
                                .failed = info.failed};
    m_callbackThread.post([this, time] { m_onRecordTime(time); });
}

void HRXPlayerController::setEngineStopped(bool stopped) {
    const std::lock_guard lock(m_stopMutex);
    m_engineStopped = stopped;
    m_stopSeen.notify_all();
}

void HRXPlayerController::waitForEngineStop() {
    std::unique_lock lock(m_stopMutex);
    m_stopSeen.wait_for(lock, kStopWait, [this] { return m_engineStopped; });
}

void HRXPlayerController::PlayerStatusCallbackParsing(const PlayerStatusInfo& info, unsigned playId) {
    using Action = StatusPolicy::Action;
    std::unique_lock lock(m_playMutex);
    if (playId != m_playId)
        return;

    const Action action = m_policy.update(info, playMode() == PlayMode::Live, m_plan.sectionsDone());
    if (action == Action::Ignore || (action == Action::NextSectionOrReport && playNextSection()))
        return;
    if (action == Action::PlayAndReport)
        play();
    lock.unlock();

    if (action == Action::Retry) {
        retryLoading(playId);
    } else {
        m_onStatus(m_policy.state(), info.status, info.value);
    }
}

void HRXPlayerController::retryLoading(unsigned playId) {
    const int before = m_source.getLiveChannel();
    const int channelType = m_source.switchChannel();
    const int channel = m_source.getLiveChannel();
    m_onStatus(kPlayerStateRetry, channel, channel != before ? 1 : 0);

    std::unique_lock lock(m_playMutex);
    if (playId != m_playId)
        return; // Stopped or reopened meanwhile.
    kLog.info("$$##Player Index:{},start retry play, retry time:{},liveChannel:{},channelType : {}", m_index,
              m_policy.retryCount(), channel, channelType);
    const bool reopened = preparePlayer();
    lock.unlock();
    if (!reopened && !m_shutDown)
        m_onStatus(kPlayerStateStopped, kPlayerStatusStopped, kStopStreamFailed);
}

bool HRXPlayerController::playNextSection() {
    const auto section = m_plan.advance();
    if (!section)
        return false;
    const std::string url = m_plan.url();
    withEngine([&](HRXPlayer& player) {
        player.updateTimelineURL(url);
        player.SetTimeline({{section->start, section->end}});
        return player.Seek(0);
    });
    return true;
}
