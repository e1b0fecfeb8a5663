// What the player does to start, to play one step, to pause, to resume and to stop.
#include <algorithm>
#include <utility>

#include "BenchmarkReport.h"
#include "CQM2Player.h"
#include "engine/platform/PlatTime.h"
#include "engine/plugins/ReelCore/support/Log.h"
#include "engine/plugins/ReelCore/support/Timing.h"

namespace {

constexpr float kShortestStepMs = 30;
/// The audio queue of a live view does not last much longer.
constexpr float kLongestStepMs = 45;
/// About what it takes to decode and draw a picture.
constexpr float kPictureLeadMs = 15;
constexpr float kFastestAudibleRate = 32;
constexpr int64_t kLongestStillMs = 10'000;
/// The clock follows the sound only roughly.
constexpr uint32_t kDrainMarginMs = 50;
/// No device holds more sound than this; a larger gap to the clock is a jump in the time stamps.
constexpr uint32_t kLongestDrainMs = 2000;

/// The results of a picture read after which the video simply goes on, or has ended in good order.
bool isHarmless(QM2Result result) {
    constexpr QM2Result kHarmless[] = {
        QM2_OK,
        QM2_ERR_ASYNC_PROC,
        QM2_ERR_PLAYER_SAME_VIDEO_FRAME,
        QM2_ERR_PLAYER_VIDEO_UNDERFLOW,
        QM2_ERR_MEDIASTREAM_VIDEOEND,
        QM2_ERR_SPLITER_DATAEND,
        QM2_ERR_SPLITER_FOCAL_ZOOM_ENABLE,
        QM2_ERR_SPLITER_FOCAL_ZOOM_DISABLE,
        QM2_ERR_SPLITER_FISHEYE_PARAM_CHANGED,
        QM2_ERR_READER_SOURCE_NOT_READY,
        QM2_ERR_MEDIACODEC_SWITCHED_TO_SW,
    };
    return std::ranges::count(kHarmless, result) > 0;
}

} // namespace

void CQM2Player::startPlaying() {
    PLAYER_LOG("DoPlay in,m_dwRequestState=%u,m_dwPlayerState=%u", m_dwRequestState, m_dwPlayerState.load());
    m_lastScrubTargetMs.reset();
    if (m_dwPlayerState != QM2_STATE_PLAYER_BUFFERING && m_pSourceController)
        m_pSourceController->Start();
    if (!m_playingSince)
        m_playingSince = Clock::now();
    PLAYER_LOG("DoPlay m_pMOSMgr->Start 1");
    QM2Result result = m_manager.Start(m_dwStartTime, m_dwEndtime);
    PLAYER_LOG("DoPlay m_pMOSMgr->Start 2,m_dwStartTime = %u, m_dwEndtime = %u, res:%u", m_dwStartTime, m_dwEndtime,
               result);
    if (result != QM2_OK)
        PLAYER_LOG("DoPlay[=ERR =] MOSMgr start error(code %u), line = %d, stopping", result, __LINE__);
    else
        result = finishDeferredSeek();
    // A player that cannot start has been playing all the same, as far as its client is concerned.
    SetStatusChangeEvent(QM2_STATE_PLAYER_PLAYING, QM2_STATE_PLAYER_PLAYING);
    if (result != QM2_OK)
        return stopPlaying(result);
    if (!readAhead(true))
        return;

    const QM2SourceStatus status = sourceStatus();
    if (status == QM2_SOURCESTATUS_STOPPED) {
        PLAYER_LOG("DoPlay QM2_SOURCESTATUS_STOPPED");
        // Nothing has been played: the caller is told so, and the stop reports no end of the clip.
        m_resLastErr = QM2_ERR_NOT_READY;
        return stopPlaying(QM2_ERR_NOT_READY);
    }
    if (mustBuffer(status))
        return startBuffering(false);

    // The clock stands until the first picture is up, so the sound does not run ahead of it.
    const uint32_t startMs = m_manager.GetPosition().value_or(m_clockStarted ? m_clock.GetTime() : m_dwStartTime);
    if (m_clockStarted)
        PLAYER_LOG("DoPlay: Rebuffering ended, restart timemgr @ %u", startMs);
    else
        PLAYER_LOG("DoPlay: Rebuffering ended, restart m_dwStartTime @ %u on condition play not started", startMs);
    m_clock.Start(startMs, true);
    m_clockStarted = true;
    m_presenter.showOverlay(true);
    m_manager.PrePareVideoFrame();
    if (!presentPicture(true))
        return;
    m_clock.Resume();
    if (const QM2Result audio = CheckAudio(); audio != QM2_OK)
        PLAYER_LOG("[=ERR=]DoPlay: Audio play start error(code %u)", audio);
    scheduleNextStep(Clock::now());
}

void CQM2Player::DoPlay() {
    const Clock::time_point stepStart = Clock::now();
    if (stepStart < m_nextStep)
        return;
    const CMBenchmark::Scope timing(m_benchmark, kTimingPlayStep);

    m_lastScrubTargetMs.reset();
    if (const QM2Result result = finishDeferredSeek(); result != QM2_OK) {
        PLAYER_LOG("res = %u, line = %d", result, __LINE__);
        return stopPlaying(result);
    }
    // Sound first: a slow picture is less of a loss than a gap in the sound.
    if (!readAhead(false))
        return;
    if (hasClipEnded()) {
        m_completed = true;
        PLAYER_LOG("[=WARN=]DoPlay: Video End");
        return requestStop(QM2_OK);
    }
    if (mustBuffer(sourceStatus()))
        return startBuffering(true);
    // An output that can no longer play holds the picture too, until the client decides.
    if (const QM2Result audioError = configValue(m_audio, QM2_CFG_PLAYER_AUDIO_PLAY_ERROR); audioError != QM2_OK) {
        PLAYER_LOG("[=ERR=]DoPlay: Audio play error(code %u), pause", audioError);
        m_dwRequestState = QM2_STATE_PLAYER_PAUSE;
        return;
    }
    // A failing output fails at every step; it is said once.
    if (const QM2Result audio = CheckAudio(); audio != QM2_OK && audio != std::exchange(m_audioFailure, audio)) {
        PLAYER_LOG("[=ERR=]DoPlay: Audio play start error(code %u)", audio);
        m_resLastErr = audio;
    } else if (audio == QM2_OK) {
        m_audioFailure = QM2_OK;
    }
    passOverGap();
    if (!presentPicture())
        return;

    m_segments.UpdateCurrentSourceInfo(m_clock.GetTime());
    if (m_clipInfo.bHasText)
        m_text.UpdateTextFrame(m_clock.GetTime());
    scheduleNextStep(stepStart);
    SetStatusChangeEvent(QM2_STATE_PLAYER_PLAYING, QM2_STATE_PLAYER_PLAYING);
}

// False when playback cannot go on.
bool CQM2Player::readAhead(bool starting) {
    if (!isAudioAllowed())
        return true;
    if (!m_audio.isDeviceInUse())
        m_manager.DiscardExcessAudio(m_clock.GetTime());
    const QM2Result result = m_manager.UpdateBuffer();
    if (result == QM2_ERR_MEDIACODEC_FATAL)
        m_reporter.NotifyClientErrorOccurs(QM2_ERR_MEDIASTREAM_AUDIO_DECODE);
    if (result != QM2_ERR_FILESTREAM_READ) {
        // Waiting for data and the end of the sound are the normal course of reading.
        if (starting && result != QM2_OK && result != QM2_ERR_NOT_READY && result != QM2_ERR_MEDIASTREAM_AUDIOEND)
            PLAYER_LOG("[=ERR=]DoPlay: Update buffer error(code %u)", result);
        return true;
    }
    // Scrubbing reads at every step, so its read errors are only for a closer look.
    if (!starting && m_lSeekMode == QM2_SEEK_MODE_KEY_FRAME)
        PLAYER_LOG_VERBOSE("DoPlay: Read file error:%u", result);
    else
        PLAYER_LOG("[=ERR=]DoPlay: Read file error");
    stopPlaying(result);
    return false;
}

void CQM2Player::stopPlaying(QM2Result result) {
    requestStop(result);
    PLAYER_LOG("DoPlay out, res = %u, dwRequestState = %u, dwPlayerState = %u, m_resLastErr = %u", result,
               m_dwRequestState, m_dwPlayerState.load(), m_resLastErr.load());
}

// Sound takes the clock across a gap in a recording. Without it, the picture would stand for as long as the gap lasts.
void CQM2Player::passOverGap() {
    if (m_manager.isAudioOn() && isAudioAllowed() && m_audio.isDeviceInUse())
        return;
    const auto dueMs = m_manager.nextPictureTime();
    if (dueMs && m_playerMode.fParam > 0 && int64_t{*dueMs} - m_clock.GetTime() > kLongestStillMs)
        m_clock.SetTime(*dueMs);
}

// False when the outcome has changed the request.
bool CQM2Player::presentPicture(bool starting) {
    const bool first = !m_presenter.hasShownPicture();
    const QM2Result result = m_presenter.PlayOneFrame(m_clock.GetTime());
    if (const QM2Result drawError = m_presenter.takeDrawError(); drawError != QM2_OK)
        m_resLastErr = drawError;
    if (result == QM2_OK || !m_manager.isVideoOn())
        m_pictureOwed = false;
    if (result == QM2_OK && first && m_bDataCollection) {
        m_statistics.GetDataCollectionRenderingStart(m_clipInfo,
                                                     configValue(m_presenter, QM2_CFG_DISPLAY_OPENGLES_SUPPORT));
    }

    // A video that has ended before play began would otherwise go unmentioned.
    if (starting && result == QM2_ERR_MEDIASTREAM_VIDEOEND)
        m_reporter.NotifyClientErrorOccurs(result);
    const bool soundCarriesOn = m_manager.isAudioOn() && isAudioAllowed();
    switch (result) {
    case QM2_ERR_NOT_READY:
        if (starting)
            PLAYER_LOG("[=MSG=]DoPlay: Play Video Failed for data is not ready");
        m_starved |= !soundCarriesOn || m_manager.IsWaitingForRemoteSeek();
        return true;
    case QM2_ERR_MEDIACODEC_RESTART:
    case QM2_ERR_SPLITER_SOURCE_CHANGED: refreshSegments(); return true;
    case QM2_ERR_MEDIACODEC_HW_FAILED:
        // The software reader has to begin at a key frame; in a live stream the next one will do.
        m_reporter.NotifyClientErrorOccurs(QM2_MESSAGE_VIDEO_SOURCE_SWITCHED);
        if (m_stream.CanSeek())
            m_commands.post({QM2_STATE_PLAYER_SEEK, m_clock.GetTime()});
        return true;
    case QM2_ERR_FILESTREAM_END:
        if (starting)
            PLAYER_LOG("[=ERR=]DoPlay: Video play start error(code %u), stopping", result);
        else
            PLAYER_LOG("[=ERR=]DoPlay: Read file error");
        m_completed = true;
        requestStop(QM2_OK);
        return false;
    default:
        if (isHarmless(result) || soundCarriesOn)
            return true;
        if (starting)
            PLAYER_LOG("[=ERR=]DoPlay: Video play start error(code %u), stopping", result);
        else
            PLAYER_LOG("[=ERR=]DoPlay: Play one frame error(code %u)", result);
        stopPlaying(QM2_ERR_MEDIACODEC_FAILED);
        return false;
    }
}

bool CQM2Player::hasClipEnded() {
    if (m_manager.isVideoOn())
        return false;
    if (!isAudioAllowed() || !m_clipInfo.bHasAudio)
        return true;
    // The device still has to play what it took last.
    const uint32_t nowMs = m_clock.GetTime();
    const uint32_t soundEndMs = m_manager.audioPosition() + kDrainMarginMs;
    return !m_manager.isAudioOn() && (nowMs >= soundEndMs || soundEndMs - nowMs > kLongestDrainMs);
}

// A step that waits for the next picture's time keeps the pictures evenly spaced.
void CQM2Player::scheduleNextStep(Clock::time_point stepStart) {
    using Milliseconds = std::chrono::duration<float, std::milli>;
    float stepMs = kShortestStepMs;
    if (const auto dueMs = m_manager.nextPictureTime(); dueMs && m_playerMode.fParam > 0) {
        const float aheadMs = static_cast<float>(int64_t{*dueMs} - m_clock.GetTime()) / m_playerMode.fParam;
        const float spentMs = Milliseconds(Clock::now() - stepStart).count();
        stepMs = std::clamp(spentMs + aheadMs - kPictureLeadMs, kShortestStepMs, kLongestStepMs);
    }
    m_nextStep = stepStart + std::chrono::duration_cast<Clock::duration>(Milliseconds(stepMs));
}

QM2Result CQM2Player::CheckAudio() {
    if (!isAudioAllowed())
        return m_audio.stop();
    return m_manager.isAudioOn() ? m_audio.play() : QM2_OK;
}

bool CQM2Player::isAudioAllowed() const {
    return m_playerMode.dwMode != QM2_PLAYER_MODE_REWIND && m_playerMode.fParam <= kFastestAudibleRate;
}

void CQM2Player::DoPause() {
    PLAYER_LOG("[=ERR=]DoPause: dwCurrenttime  %u", m_clock.GetTime());
    // The sound first: an output that cannot pause leaves the player as it was.
    if (const QM2Result result = m_audio.pause(); result != QM2_OK) {
        PLAYER_LOG("[=ERR=]DoPause: Failed to pause the audio play(code %u)", result);
        return keepStateFor(result);
    }
    m_clock.Pause();
    m_presenter.showOverlay(false);
    if (m_pSourceController)
        m_pSourceController->Pause();
    const bool buffering = m_dwPlayerState == QM2_STATE_PLAYER_BUFFERING;
    SetStatusChangeEvent(buffering ? QM2_STATE_PLAYER_BUFFERING : QM2_STATE_PLAYER_PAUSE, QM2_STATE_PLAYER_PAUSE);
    if (buffering)
        PLAYER_LOG("[=MSG=]DoPause: playstate = pause, req = buffering");
    else
        PLAYER_LOG("DoPlay Pause, play = paus, req = pause");
}

// The command ends with this answer, and the player stays where it is.
void CQM2Player::keepStateFor(QM2Result result) {
    m_resLastErr = result;
    m_dwRequestState = m_dwPlayerState;
}

void CQM2Player::stayPaused() {
    if (m_pictureOwed) {
        presentPicture();
    } else {
        m_presenter.keepPictureUp();
    }
}

void CQM2Player::DoResume() {
    PLAYER_LOG("DoResume in ");
    if (configValue(m_stream, QM2_CFG_SPLITER_RESTART_DECODERS)) {
        m_stream.ResetDecoders();
        m_manager.ResetAudioQueue();
    }
    // A remote source has to deliver first; the play step starts the sound then. The sound goes before the clock,
    // so that an output that cannot play leaves the player paused.
    if (!m_pSourceController) {
        if (const QM2Result result = CheckAudio(); result != QM2_OK) {
            PLAYER_LOG("[=ERR=]DoResume: Failed to resume the audio play(code %u)", result);
            return keepStateFor(result);
        }
        PLAYER_LOG("[=MSG=]DoResume: Resume timemgr");
    } else {
        PLAYER_LOG("[=MSG=]DoResume: Restart timemgr @ %u, current time = %u, startTime = %u", m_clock.GetTime(),
                   PlatGetTickCount(), m_dwStartTime);
        m_pSourceController->Start();
    }
    m_pictureOwed = false;
    m_presenter.showOverlay(true);
    m_clock.Resume();
    m_nextStep = {};
    SetStatusChangeEvent(QM2_STATE_PLAYER_PLAYING, QM2_STATE_PLAYER_PLAYING);
    PLAYER_LOG("DoPlay resume , res = %u, dwRequestState = %u, dwPlayerState = %u", QM2_OK, m_dwRequestState,
               m_dwPlayerState.load());
}

void CQM2Player::DoStop() {
    const bool endedByItself = !m_stoppedByUser && m_stopError == QM2_OK && m_dwPlayerState == QM2_STATE_PLAYER_PLAYING;
    if (endedByItself && m_completed && m_loop) {
        m_completed = false;
        m_dwSeekTime = 0;
        m_dwRequestState = QM2_STATE_PLAYER_SEEK;
        return;
    }
    PLAYER_LOG("do stop in,m_dwPlayerState:%u,m_dwrequeststate:%u", m_dwPlayerState.load(), m_dwRequestState);
    m_lastScrubTargetMs.reset();
    m_recording.StopRecord();
    m_segments.finish(m_completed);
    m_presenter.showOverlay(false);
    PLAYER_LOG("do stop,stopdevice 1 begine");
    const QM2Result stopped = m_audio.StopDevice();
    PLAYER_LOG("do stop,stopdevice 1 end,res:%u", stopped);
    m_manager.Stop();
    m_stopPositionMs = m_clock.GetTime();
    m_clock.Reset();
    stopSource();

    // The last position is the clip's end only for a clip that has played to it.
    if (endedByItself && m_completed && m_stopError == QM2_OK && m_playerMode.dwMode != QM2_PLAYER_MODE_REWIND) {
        PLAYER_LOG("[=Msg=]OnStop, playercallback begin");
        reportPosition(QM2_STATE_PLAYER_PLAYING, contentDuration());
        PLAYER_LOG("[=Msg=]OnStop, playercallback end");
    }
    collectStopData();
    m_bufferingPercent = 0;
    SetStatusChangeEvent(QM2_STATE_PLAYER_STOPPED, QM2_STATE_PLAYER_STOPPED);
    m_completed = m_clockStarted = m_pictureOwed = m_audioSeekDeferred = false;
    m_playingSince.reset();
}

void CQM2Player::collectStopData() {
    if (m_dwBenchmarkLevel == 0)
        return;
    const auto played = m_playingSince ? Clock::now() - *m_playingSince : Clock::duration::zero();
    QM2VideoInfo video;
    if (m_initialised)
        m_stream.GetVideoInfo(video);

    const BenchmarkReport report{
        .clip = m_clipInfo,
        .fileFrameRate = video.fFrameRate,
        .timings = timings(),
        .counters = m_manager.counters(),
        .elapsedMs = static_cast<uint32_t>(std::chrono::floor<std::chrono::milliseconds>(played).count()),
        .detailed = (m_dwBenchmarkLevel & QM2_OPEN_BENCHMARK_DETAILS) != 0,
    };
    report.write(m_lLogLevel >= static_cast<int32_t>(kPlatLogVerbose));
    if (m_bDataCollection)
        m_statistics.GetDataCollectionStopped(report.timings, report.elapsedMs);
}
