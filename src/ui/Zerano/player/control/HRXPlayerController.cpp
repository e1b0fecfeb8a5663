/*
 * Drives one engine at a time: opening plans a source, builds a fresh engine, starts the device's
 * stream if the source needs it, and opens the URL. Engine statuses are queued with the current
 * play id and handled on the callback thread, where the policy chooses between ignoring, playing,
 * moving to the next section, retrying and reporting. Stopping or releasing raises the play id,
 * which makes statuses still in the queue stale. m_playMutex serialises opening, stopping and
 * status handling, and must be recursive because these methods call each other while holding it;
 * m_engineMutex guards the engine pointer and m_stopMutex the stop flag.
 */
#include "HRXPlayerController.h"

#include "src/ui/Zerano/player/PlayerLog.h"

namespace {

constexpr std::chrono::seconds kStopWait{10};

} // namespace

HRXPlayerController::HRXPlayerController(int playerIndex, QM2Window window, HRXPlayerDataSource& source,
                                         const PlayerSettings& settings)
    : m_index(playerIndex), m_hVideoWindow(window), m_source(source), m_settings(settings),
      m_plan(source, settings.relayOnly), m_policy(settings.retryLimit),
      m_download(source, settings, m_callbackThread) {}

void HRXPlayerController::shutDown() {
    // Set before anything is released: a reopen() already holding m_playMutex finishes first and
    // its engine is released below, and a later one sees the flag and fails.
    if (m_shutDown.exchange(true))
        return;
    m_download.close();
    releasePlayer();
    // Comes last and with no lock held, because it waits for the running task, which may itself
    // need m_playMutex.
    m_callbackThread.quit();
    kLog.info("Quit thread,m_index:{}", m_index);
}

// Opening and closing

bool HRXPlayerController::preparePlayer() {
    kLog.info("$$##Player Index:{},preparePlayerLive", m_index);
    return reopen([&] {
        m_plan.planLive();
        return Source::Live;
    });
}

bool HRXPlayerController::preparePlayerWithPath(const std::string& path) {
    kLog.info("$$##Player Index:{},preparePlayerWithPath", m_index);
    return reopen([&] {
        m_plan.planFile(path);
        return Source::File;
    });
}

bool HRXPlayerController::preparePlayerPlayBack(const std::string& playUrl, std::int64_t start, std::int64_t end) {
    kLog.error("$$##Player Index:{},preparePlayerPlayBack", m_index);
    return reopen([&] {
        m_plan.planPlayback(playUrl, start, end);
        return Source::Recordings;
    });
}

bool HRXPlayerController::seekTimeline(const std::optional<std::string>& playUrl, std::int64_t position,
                                       std::int64_t end) {
    kLog.info("$$##Player Index:{},seekTimeline,position:{},end:{}", m_index, position, end);
    return reopen([&] {
        m_plan.planSeek(playUrl, position, end);
        // A seek may leave the plan in live mode, and then the engine gets neither a timeline nor
        // a Seek(0).
        return m_plan.mode() == PlayMode::Live ? Source::Live : Source::Recordings;
    });
}

bool HRXPlayerController::reopen(const std::function<Source()>& plan) {
    const std::lock_guard lock(m_playMutex);
    if (m_shutDown)
        return false;
    if (hasEngine())
        releasePlayer();

    // Planned only after the old player is released, since releasePlayer() reads the old plan's
    // mode to decide whether a device stream has to be stopped.
    const Source source = plan();
    if (startCreatePlayer() && openWithPlayPath(source))
        return true;
    // Also reached when no engine could be created; releasePlayer() then skips the engine part but
    // still stops a device stream.
    releasePlayer();
    return false;
}

// Configures the engine and registers its callbacks while it is still a local, so other threads
// cannot reach a half-prepared one through m_pPlayer.
bool HRXPlayerController::startCreatePlayer() {
    auto player = std::make_unique<HRXPlayer>(m_settings.pluginList);
    if (!player->CreateStrovia(m_hVideoWindow))
        return false;
    player->configureEngine(m_source, m_settings);
    player->RegisterPlayerStatusCallback([this](const PlayerStatusInfo& info) { PlayerStatusCallback(info); });
    player->RegisterMp4RecordCallback([this](const MP4RECORDINFO& info) { Mp4RecordCallback(info); });
    // The previous engine's stop left this true. Without the reset, a stop before the first
    // playing status would not wait.
    setEngineStopped(false);
    {
        const std::lock_guard lock(m_engineMutex);
        m_pPlayer = std::move(player);
    }

    if (usesDeviceStream()) {
        kLog.info("$$##Player Index:{},startStreaming start", m_index);
        m_source.startStreaming(m_plan.startTime(), m_plan.endTime());
        kLog.info("$$##Player Index:{},startStreaming end", m_index);
    }
    return true;
}

bool HRXPlayerController::openWithPlayPath(Source source) {
    const std::string url = m_plan.url();
    kLog.info("$$##Player Index:{},playUrl:{}", m_index, url);
    kLog.info("$$##Player Index:{},OpenWithPath", m_index);
    const std::int64_t start = m_plan.startTime();
    // An end of 0 is replaced by the start, so start 5000 with end 0 gives the timeline entry
    // {5000, 5000}.
    const std::int64_t end = m_plan.endTime() == 0 ? start : m_plan.endTime();

    return withEngine([&](HRXPlayer& player) {
        if (source == Source::Recordings)
            player.SetTimeline({{start, end}});
        // The timeline has to be in place before this call. Only the result of opening counts;
        // that of the Seek(0) after it is dropped.
        const bool opened = player.openWithPath(url);
        if (opened && source != Source::Live)
            player.Seek(0);
        return opened;
    });
}

bool HRXPlayerController::stop() {
    const std::lock_guard lock(m_playMutex);
    if (!hasEngine())
        return false;

    // The wait below happens only if the engine accepted the stop. It runs with m_playMutex held,
    // which works because the stop is signalled from the engine's thread and not from the callback
    // thread, which may be blocked on that mutex.
    const bool stopping = withEngine(&HRXPlayer::Stop);
    kLog.info("$$##Player Index:{},stop WaitForSingleObject start", m_index);
    if (stopping)
        waitForEngineStop();
    kLog.info("$$##Player Index:{},stop WaitForSingleObject end", m_index);
    // Raised after the wait, so the stopped status caused here was queued under the old id and is
    // discarded.
    ++m_playId;
    return stopping;
}

void HRXPlayerController::releasePlayer() {
    const std::lock_guard lock(m_playMutex);
    if (hasEngine()) {
        stop();
        // Takes the pointer out under the lock and closes the engine without it, so other threads
        // find no engine instead of waiting for the close.
        std::unique_lock engineLock(m_engineMutex);
        auto player = std::move(m_pPlayer);
        engineLock.unlock();

        // Done while the engine still exists, because the sound output belongs to it.
        m_source.releaseAudioOutput();
        kLog.info("$$##Player Index:{},ReleasePlayer start", m_index);
        player->ReleasePlayer();
        kLog.info("$$##Player Index:{},ReleasePlayer end", m_index);
        // stop() has already raised the id, but closing can bring further statuses. With id 4,
        // stop() makes it 5, statuses during the close carry 5, and 6 discards them.
        ++m_playId;
        kLog.info("$$##Player Index:{},delete _player start", m_index);
        player.reset();
        kLog.info("$$##Player Index:{},delete _player end", m_index);
    }
    // Outside the engine block, so that a stream is stopped even when there is no engine.
    if (usesDeviceStream()) {
        kLog.info("$$##Player Index:{},stopStreaming start", m_index);
        m_source.stopStreaming();
        kLog.info("$$##Player Index:{},stopStreaming end", m_index);
    }
}

bool HRXPlayerController::usesDeviceStream() const {
    return m_source.getStreamKind() != StreamKind::None || m_plan.mode() == PlayMode::CameraPlayback;
}

bool HRXPlayerController::hasEngine() const {
    return withEngine([](HRXPlayer&) { return true; });
}

// Operations on the running engine

bool HRXPlayerController::play() {
    const bool playing = withEngine(&HRXPlayer::play);
    kLog.info("$$##Player Index:{},Play : {}", m_index, playing);
    return playing;
}

bool HRXPlayerController::pause() {
    if (!hasEngine())
        return false;
    // A GB28181 device is itself told to halt the stream, before the engine pauses; resumePlay()
    // starts it again before the engine plays.
    if (m_source.isGb28181Device())
        m_source.setStreamRunning(false);
    const bool paused = withEngine(&HRXPlayer::Pause);
    kLog.info("$$##Player Index:{},pause : {}", m_index, paused);
    return paused;
}

bool HRXPlayerController::resumePlay() {
    // Having nothing to resume counts as success, so false means that a running engine refused.
    if (!hasEngine())
        return true;
    if (m_source.isGb28181Device())
        m_source.setStreamRunning(true);
    const bool resumed = withEngine(&HRXPlayer::play);
    kLog.info("$$##Player Index:{},resumePlay : {}", m_index, resumed);
    return resumed;
}

bool HRXPlayerController::seek(std::int64_t positionMs) {
    // An offset from the start of the source, not an epoch time. It must lie between 0 and
    // 4294967295, about 49.7 days, because the engine takes 32 bits.
    const auto position = static_cast<std::uint32_t>(positionMs);
    const bool moved = withEngine([&](HRXPlayer& player) { return player.Seek(position); });
    if (!moved)
        kLog.error("$$##Player Index:{},Seek fail", m_index);
    return moved;
}

void HRXPlayerController::setVolume(float volume) {
    // The cast drops the fraction: 49.9 becomes 49, and anything between 0 and 1 becomes 0.
    const bool set = withEngine([&](HRXPlayer& player) { return player.SetVolume(static_cast<int>(volume)); });
    kLog.info("$$##Player Index:{},setVolume:{}", m_index, set);
}

void HRXPlayerController::setPlaybackSpeed(float rate) {
    const bool set = withEngine([&](HRXPlayer& player) { return player.SetPlaybackSpeed(rate); });
    kLog.info("$$##Player Index:{},SetPlaybackSpeed:{}", m_index, set);
}

bool HRXPlayerController::refreshDisplay() {
    const bool drawn = withEngine(&HRXPlayer::RefreshDisplay);
    kLog.info("$$##Player Index:{},refreshDisplay:{}", m_index, drawn);
    return drawn;
}

bool HRXPlayerController::setFishEyeMode(int mode) {
    const bool set = withEngine([&](HRXPlayer& player) { return player.SetFEMode(mode); });
    kLog.info("setFishEyeMode : {}", set);
    return set;
}

bool HRXPlayerController::setFishEyeAutoCuriseMode(bool cruise, float velocity) {
    const bool set = withEngine([&](HRXPlayer& player) {
        player.setFishEyeCuriseModeVelocity(cruise, velocity);
        // The engine's call yields no result here, so true says only that there was an engine.
        return true;
    });
    kLog.info("setFishEyeAutoCuriseMode : {}", set);
    return set;
}

std::optional<QM2Result> HRXPlayerController::getPlayerOpenGLSnapshot(const std::string& filePath) {
    const auto result = withEngine([&](HRXPlayer& player) { return player.GetSnapshot(filePath); });
    kLog.info("$$##Player Index:{},getPlayerOpenGLSnapshot:{}", m_index, result == QM2_OK);
    return result;
}

bool HRXPlayerController::StartRecord(const std::string& path) {
    const bool started = withEngine([&](HRXPlayer& player) { return player.StartRecord(path); });
    kLog.info("$$##Player Index:{},StartRecord:{}", m_index, started);
    return started;
}

bool HRXPlayerController::StopRecord() {
    const bool stopped = withEngine(&HRXPlayer::StopRecord);
    kLog.info("$$##Player Index:{},StopRecord:{}", m_index, stopped);
    return stopped;
}

bool HRXPlayerController::startDownLoadPlayBackVideo(const std::string& folder, std::int64_t start, std::int64_t end) {
    // Only recordings in cloud sections are downloaded without a stream; the mode of the current
    // plan decides.
    return m_download.start(folder, start, end, /*needsStream=*/playMode() != PlayMode::CloudSections);
}

// Queries

std::string HRXPlayerController::getPlayUrl() const {
    const std::lock_guard lock(m_playMutex);
    return m_plan.url();
}

std::int64_t HRXPlayerController::getPlayPosition() const {
    // Live pictures go by the camera's clock. Otherwise the engine's offset is added to the
    // planned start: 1700000000000 plus 2500 gives 1700000002500.
    return playMode() == PlayMode::Live ? m_source.getCameraTime() : m_plan.startTime() + getEnginePosition();
}

std::uint32_t HRXPlayerController::getEnginePosition() const {
    return withEngine(&HRXPlayer::GetPosition);
}

std::uint32_t HRXPlayerController::getEngineFigure(QM2Key<std::uint32_t> key) const {
    return withEngine([&](HRXPlayer& player) { return configValue(player, key); });
}

std::optional<CQM2AudioOutput*> HRXPlayerController::getPlayerAudioOutputHandle() const {
    // The optional tells a missing engine from an engine whose handle is null.
    const auto output = withEngine([](HRXPlayer& player) { return std::optional(player.GetAudioOutputHandle()); });
    kLog.info("$$##Player Index:{},GetAudioOutputHandle:{}", m_index, output.has_value());
    return output;
}

// The way of the engine's statuses through the controller: queued on the engine's threads, acted on and reported on
// the callback thread.

void HRXPlayerController::PlayerStatusCallback(const PlayerStatusInfo& info) {
    // Intermediate buffering values, such as 37, are kept out of the log but are still queued like
    // the others.
    const bool progress =
        info.status == kPlayerStatusBuffering && info.value != kBufferingBegins && info.value != kBufferingEnds;
    if (!progress)
        kLog.debug("$$##Player Index:{},PlayerStatusCallback,wParam:{:#x},lParam:{:#x}", m_index, info.status,
                   info.value);

    // Has to be queued before the stop is signalled below. The other way round, stop() could wake
    // and raise m_playId first, and its own stopped status would then carry the new id and be
    // reported.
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
                                .failed = info.failed,
                                .started = info.started};
    // Carries no play id, unlike a status, so a recording notice queued before a stop is still
    // delivered after it.
    m_callbackThread.post([this, time] { m_onRecordTime(time); });
}

void HRXPlayerController::setEngineStopped(bool stopped) {
    const std::lock_guard lock(m_stopMutex);
    m_engineStopped = stopped;
    m_stopSeen.notify_all();
}

void HRXPlayerController::waitForEngineStop() {
    std::unique_lock lock(m_stopMutex);
    // The predicate also covers a stop that was signalled before the wait began. After ten seconds
    // the wait gives up, and stop() goes on as if the engine had stopped.
    m_stopSeen.wait_for(lock, kStopWait, [this] { return m_engineStopped; });
}

void HRXPlayerController::PlayerStatusCallbackParsing(const PlayerStatusInfo& info, unsigned playId) {
    using Action = StatusPolicy::Action;
    std::unique_lock lock(m_playMutex);
    // Compared under m_playMutex, so no stop or reopen can come between this check and the action
    // taken on the status.
    if (playId != m_playId)
        return;

    const Action action = m_policy.update(info, playMode() == PlayMode::Live, m_plan.sectionsDone());
    // At the end of a section the status is swallowed if another section follows; after the last
    // one it falls through and is reported.
    if (action == Action::Ignore || (action == Action::NextSectionOrReport && playNextSection()))
        return;
    if (action == Action::PlayAndReport)
        play();
    // The handler must not run under the lock, or a slow one would hold up every stop and reopen.
    lock.unlock();

    if (action == Action::Retry) {
        retryLoading(playId);
    } else {
        m_onStatus(m_policy.state(), info.status, info.value);
    }
}

void HRXPlayerController::retryLoading(unsigned playId) {
    const int before = m_source.getLiveChannel();
    // Runs without m_playMutex, so a stop or seek can get in during the switch; the play id is
    // compared again below for that reason.
    const int channelType = m_source.switchChannel();
    const int channel = m_source.getLiveChannel();
    m_onStatus(kPlayerStateRetry, channel, channel != before ? 1 : 0);

    std::unique_lock lock(m_playMutex);
    if (playId != m_playId)
        return; // Stopped or reopened meanwhile.
    kLog.info("$$##Player Index:{},start retry play, retry time:{},liveChannel:{},channelType : {}", m_index,
              m_policy.retryCount(), channel, channelType);
    // Locks m_playMutex again on this thread, which keeps the check above and the reopening one
    // step. Releasing the old engine raises the play id, so its remaining statuses are dropped.
    const bool reopened = preparePlayer();
    lock.unlock();
    // After a failed reopening no engine is left to report anything, so the stop is reported from
    // here, except during shutdown.
    if (!reopened && !m_shutDown)
        m_onStatus(kPlayerStateStopped, kPlayerStatusStopped, kStopStreamFailed);
}

bool HRXPlayerController::playNextSection() {
    const auto section = m_plan.advance();
    if (!section)
        return false;
    // Read after advance(), so that it belongs to the new section.
    const std::string url = m_plan.url();
    // Keeps the same engine: the URL and timeline are exchanged and play restarts at offset 0 of
    // the new section. The result is dropped, so true means that a section was taken, not that the
    // seek succeeded.
    withEngine([&](HRXPlayer& player) {
        player.updateTimelineURL(url);
        player.SetTimeline({{section->start, section->end}});
        return player.Seek(0);
    });
    return true;
}
