#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include "CommandQueue.h"
#include "PlaybackStatistics.h"
#include "PlayerAudio.h"
#include "SegmentTracker.h"
#include "TimedText.h"
#include "VideoPresenter.h"
#include "engine/common/CMBenchmark.h"
#include "engine/common/CMClock.h"
#include "engine/platform/CQM2Thread.h"
#include "engine/plugins/ReelCore/record/StreamRecording.h"

/// The thread that plays one clip. It has a state and a request, the state it is working towards;
/// each step runs the one action that this pair calls for. Callers post commands and wait.
///
/// Construct it before the stream is opened, configure it, Open it after the stream, and Close it
/// before the stream, which must be closed before the player is destroyed. It is used only once.
/// Any thread may make the other calls, also from a callback: commands then return at once.
class CQM2Player final : private CQM2Thread {
public:
    explicit CQM2Player(IQM2MediaOutputStream& stream);
    ~CQM2Player() override;

    QM2Result Open();
    /// Delivers the last news and ends the thread.
    void Close();

    QM2Result Play();
    QM2Result Pause();
    QM2Result Seek(uint32_t mediaMs);
    QM2Result Stop();

    QM2PlayerStatus GetState() const { return m_dwPlayerState; }
    uint32_t GetPosition();
    uint32_t GetBufferingPercent() const { return m_bufferingPercent; }

    void SetDisplay(IQM2Display* display);
    QM2Result RefreshDisplay();
    QM2Result GetLastPlayedFrame(const std::string& path, uint32_t flags);
    QM2Result StartRecord();
    QM2Result StopRecord();

    StatusReporter& reporter() { return m_reporter; }
    PlayerAudio& audio() { return m_audio; }

    QM2Result SetConfig(const QM2Setting& setting);
    QM2Result GetConfig(const QM2Query& query);
    QM2Result GetDataCollection(const QM2Query& query);

private:
    using Clock = std::chrono::steady_clock;

    // The thread and its state machine: CQM2Player.cpp.
    unsigned Run() override;
    QM2Result runCommand(CommandQueue::Command command);
    void wakeFromOutside();
    void takeCommand();
    void ExecuteAction();
    bool isWorkingOnCommand() const;
    std::chrono::milliseconds idleTime() const;
    void SetStatusChangeEvent(QM2PlayerStatus request, QM2PlayerStatus state);
    void DoPlaybackCallback(QM2PlayerStatus status);
    void reportPosition(QM2PlayerStatus status, uint32_t positionMs);
    uint32_t contentDuration() const;
    void requestStop(QM2Result error);
    void SpliterCallback(const QM2SpliterMessage& message);
    void handleSplitterMessages();

    // Opening and buffering: PlayerSource.cpp.
    void DoQuery();
    QM2Result findSourceController();
    QM2Result followSource();
    QM2Result finishOpening();
    void finishBuffering();
    QM2Result InitPlayer();
    QM2Result InitAudioDevice();
    void refreshSegments();
    QM2SourceStatus sourceStatus();
    bool mustBuffer(QM2SourceStatus status) const;
    void startBuffering(bool fromPlayStep);
    void stopSource();

    // Playing: PlayerActions.cpp.
    void startPlaying();
    void DoPlay();
    bool readAhead(bool starting);
    void stopPlaying(QM2Result result);
    void passOverGap();
    bool presentPicture(bool starting = false);
    bool hasClipEnded();
    void scheduleNextStep(Clock::time_point stepStart);
    QM2Result CheckAudio();
    bool isAudioAllowed() const;
    void DoPause();
    void keepStateFor(QM2Result result);
    void stayPaused();
    void DoResume();
    void DoStop();
    void collectStopData();

    // Seeking and speed: PlayerSeek.cpp.
    void DoSeek();
    void endSeek(QM2Result result, QM2PlayerStatus request, QM2PlayerStatus state);
    QM2Result seekTracks();
    bool isScrubbingForward();
    QM2Result finishDeferredSeek();
    QM2Result SetSeekMode(uint32_t mode);
    QM2Result SwitchPlayMode(QM2PlayerMode mode);
    QM2Result checkPlayMode(const QM2PlayerMode& mode);
    QM2Result reposition(const QM2PlayerMode& from, const QM2PlayerMode& to);
    void UpdateForwardFactor(float factor);
    void applyForwardFactor();

    // Configuration: PlayerConfig.cpp.
    QM2Result applySetting(const QM2Setting& setting);
    QM2Result selectOutput(const QM2Setting& setting);
    QM2Result renewAudioDevice(const QM2Setting& cause);
    QM2Statistics timings();

    IQM2MediaOutputStream& m_stream;
    CommandQueue m_commands;
    CMClock m_clock;
    CMBenchmark m_benchmark;
    StatusReporter m_reporter{[this] { wakeFromOutside(); }};
    SegmentTracker m_segments{m_reporter};
    std::atomic<std::thread::id> m_threadId;
    std::atomic<QM2PlayerStatus> m_dwPlayerState = QM2_STATE_PLAYER_NONE;
    std::atomic<QM2Result> m_resLastErr = QM2_OK; ///< For the next caller of a command.
    std::atomic<uint32_t> m_bufferingPercent = 0;
    std::atomic<uint32_t> m_stopPositionMs = 0;

    std::mutex m_messageMutex;
    std::vector<QM2SpliterMessage> m_splitterMessages;

    /// Held for each step and by callers that change what a step uses. It guards all that follows.
    std::mutex m_stepMutex;
    CQM2MediaOutputStreamMgr m_manager{m_stream};
    PlayerAudio m_audio{m_manager, m_clock};
    VideoPresenter m_presenter{m_stream, m_manager, m_reporter};
    TimedText m_text{m_stream, m_reporter};
    StreamRecording m_recording{m_stream, m_reporter, [this] { wakeFromOutside(); }};
    PlaybackStatistics m_statistics{m_stream};
    MQM2MediaSourceController* m_pSourceController = nullptr;
    QM2ClipInfo m_clipInfo;
    bool m_initialised = false;

    QM2PlayerStatus m_dwRequestState = QM2_STATE_PLAYER_NONE;
    QM2Result m_stopError = QM2_OK;
    bool m_stoppedByUser = false;
    bool m_completed = false;
    bool m_switchingPlayMode = false; ///< A switch of the play mode is under way.
    bool m_clockStarted = false;
    bool m_starved = true;             ///< A step found nothing to play.
    bool m_pictureOwed = false;        ///< The picture at a seek's target has not been shown yet.
    QM2Result m_audioFailure = QM2_OK; ///< What the output answered at the last step.
    std::optional<uint32_t> m_lastReportedMs;
    Clock::time_point m_nextStep;
    std::optional<Clock::time_point> m_playingSince;

    uint32_t m_dwStartTime = 0;
    uint32_t m_dwEndtime = QM2_TIME_UNKNOWN;
    bool m_loop = false;
    uint32_t m_dwSeekTime = 0;
    uint32_t m_lSeekMode = QM2_SEEK_MODE_AUTO;
    bool m_audioSeekDeferred = false;
    /// The target of the last seek while scrubbing, until play or a stop ends the scrub.
    std::optional<uint32_t> m_lastScrubTargetMs;
    QM2PlayerMode m_playerMode;
    QM2PlayerMode m_playerModeOriginal; ///< What the client asked for.
    std::optional<float> m_proposedFactor;

    bool m_bDataCollection = false;
    uint32_t m_dwBenchmarkLevel = 0;
    int32_t m_lLogLevel = 0;
};
