#pragma once

#include "HRXPlayer.h"
#include "PlayPlan.h"
#include "PlaybackDownload.h"
#include "StatusPolicy.h"

/// Drives the engine player of one tile: opens what the plan says, starts and stops the device's stream with it,
/// retries a failed live view, and reports the engine's statuses upward from its own callback thread.
///
/// Thread-safe. Each prepare and seek builds a new engine object; without one, the operations on it fail.
class HRXPlayerController {
public:
    /// The source and the settings must outlive the controller.
    HRXPlayerController(int playerIndex, QM2Window window, HRXPlayerDataSource& source, const PlayerSettings& settings);
    ~HRXPlayerController() { shutDown(); }

    /// Ends play and download for good. No callback runs after it returns, so never call it from one.
    void shutDown();
    bool isShutDown() const { return m_shutDown; }

    void setStatusHandler(PlayerStatusHandler handler) { m_onStatus.set(std::move(handler)); }
    void setRecordTimeHandler(RecordTimeHandler handler) { m_onRecordTime.set(std::move(handler)); }

    // True when the engine took the source; it starts playing by itself once it is ready.
    bool preparePlayer();
    bool preparePlayerWithPath(const std::string& path);
    bool preparePlayerPlayBack(const std::string& playUrl, std::int64_t start, std::int64_t end);
    bool seekTimeline(const std::optional<std::string>& playUrl, std::int64_t position, std::int64_t end);

    /// Waits for the engine to stop, and keeps it. Nothing from before the stop is reported afterwards.
    bool stop();
    /// Stops, destroys the engine object and stops the device's stream.
    void releasePlayer();

    bool play();
    bool pause();
    /// False only when there is an engine object and it refused.
    bool resumePlay();
    /// Within the open source.
    bool seek(std::int64_t positionMs);
    void setVolume(float volume);
    void setPlaybackSpeed(float rate);
    bool refreshDisplay();
    bool setFishEyeMode(int mode);
    bool setFishEyeAutoCuriseMode(bool cruise, float velocity);

    /// The engine's result; empty without an engine.
    std::optional<QM2Result> getPlayerOpenGLSnapshot(const std::string& filePath);
    bool StartRecord(const std::string& path);
    bool StopRecord();

    PlaybackDownload& download() { return m_download; }
    bool startDownLoadPlayBackVideo(const std::string& folder, std::int64_t start, std::int64_t end);
    bool stopDownLoad() { return m_download.stop(); }

    PlayMode playMode() const { return m_plan.mode(); }
    std::string getPlayUrl() const;
    /// The time of the picture being shown, in milliseconds since the epoch.
    std::int64_t getPlayPosition() const;
    std::uint32_t getEnginePosition() const;
    std::uint32_t getEngineFigure(QM2Key<std::uint32_t> key) const;
    /// Empty without an engine object. The output lasts until the source's releaseAudioOutput().
    std::optional<CQM2AudioOutput*> getPlayerAudioOutputHandle() const;

private:
    enum class Source { Live, File, Recordings };

    bool reopen(const std::function<Source()>& plan);
    bool startCreatePlayer();
    bool openWithPlayPath(Source source);
    bool usesDeviceStream() const;
    bool hasEngine() const;

    /// Gives the result of `operation`, or a value-initialised one without an engine object.
    template <typename Operation>
    auto withEngine(Operation operation) const {
        const std::lock_guard lock(m_engineMutex);
        return m_pPlayer ? std::invoke(operation, *m_pPlayer) : std::invoke_result_t<Operation, HRXPlayer&>{};
    }

    // On the engine's threads (HRXPlayerStatus.cpp)
    void PlayerStatusCallback(const PlayerStatusInfo& info);
    void Mp4RecordCallback(const MP4RECORDINFO& info);
    void setEngineStopped(bool stopped);
    void waitForEngineStop();

    // On the callback thread (HRXPlayerStatus.cpp)
    void PlayerStatusCallbackParsing(const PlayerStatusInfo& info, unsigned playId);
    void retryLoading(unsigned playId);
    bool playNextSection();

    const int m_index;
    const QM2Window m_hVideoWindow;
    HRXPlayerDataSource& m_source;
    const PlayerSettings& m_settings;
    SharedHandler<PlayerStatusHandler> m_onStatus;
    SharedHandler<RecordTimeHandler> m_onRecordTime;

    // Held while a play is opened, steered or ended; taken before the other two.
    mutable std::recursive_mutex m_playMutex;
    PlayPlan m_plan;
    StatusPolicy m_policy;
    std::atomic<bool> m_shutDown{false};
    std::atomic<unsigned> m_playId{0}; ///< Changes when a play ends, which voids the statuses still queued.

    mutable std::mutex m_engineMutex;
    std::unique_ptr<HRXPlayer> m_pPlayer;

    std::mutex m_stopMutex;
    std::condition_variable m_stopSeen;
    bool m_engineStopped = false;

    CallbackThread m_callbackThread;
    PlaybackDownload m_download;
};
