// How the player seeks, and how it changes its speed and direction.
#include <cinttypes>
#include <cmath>
#include <utility>

#include "CQM2Player.h"
#include "engine/plugins/ReelCore/support/Log.h"

namespace {

/// With key frames this far apart, stopping at one would miss the target by too much.
constexpr uint32_t kSparseKeyFramesMs = 15'000;
// Holds in both directions and includes the limit: 64 and -64 pass checkPlayMode, 65 does not.
constexpr float kMaxRate = 64;
// Keeps rounding in a float from counting as a change: 1.0 and 1.005 are the same rate, 1.0 and
// 1.02 are not.
constexpr float kSmallestRateChange = 0.01F;

// At this rate, the client would rather lose pictures than be slowed down by much.
constexpr float kProtectedRate = 4;
// Applies only if the client asked for rate 4. A proposed 2.5 is then taken with software decoding
// but ignored with hardware decoding, whose limit is 3.
constexpr float kSlowestInSoftware = 1.5F;
constexpr float kSlowestInHardware = 3;
/// A switch between rates outside and inside these brings the sound back to the picture.
constexpr float kSlowestAudibleRate = -4;
// Both ends count as audible, so 32 is inside and 64 is outside.
constexpr float kFastestAudibleRate = 32;

bool isSameRate(float one, float other) {
    return std::abs(one - other) < kSmallestRateChange;
}

} // namespace

// Moves the tracks to m_dwSeekTime, restarts the clock there and reports the state, then either
// buffers or shows the picture. Each early return goes through endSeek, which leaves the clock
// untouched, so play goes on from the old position or stops.
void CQM2Player::DoSeek() {
    PLAYER_LOG("DoSeek in,m_dwSeekTime:%u,playstate:%u,reqstate:%u!", m_dwSeekTime, m_dwPlayerState.load(),
               m_dwRequestState);
    // A source that is changing to its next segment cannot move; play goes on from where it is.
    if (!configValue(m_stream, QM2_CFG_SPLITER_MULTISRC_LIST).empty() && !m_stream.CanSeek()) {
        PLAYER_LOG("DoSeek in sourceChanging situation, couldn't seek ");
        m_dwSeekTime = 0;
        return endSeek(QM2_OK, QM2_STATE_PLAYER_PLAYING, m_dwPlayerState);
    }
    QM2PlayerStatus state = m_dwPlayerState;
    // A player at rest is treated as paused, so that seeking before play shows the picture at the
    // target instead of starting to play.
    if (state == QM2_STATE_PLAYER_OPENED || state == QM2_STATE_PLAYER_STOPPED)
        state = QM2_STATE_PLAYER_PAUSE;
    m_dwRequestState = state;

    // The output stops before the tracks move, so that it does not play on from the old position
    // during the seek.
    m_audio.stop();
    const QM2Result result = seekTracks();
    if (result != QM2_OK)
        PLAYER_LOG("[=WARN=]DoSeek: Async proc = %d(code %u)", result == QM2_ERR_ASYNC_PROC, result);
    // A source that cannot move right now plays on from where it is.
    if (result == QM2_ERR_FILESTREAM_SEEK || result == QM2_ERR_FILESTREAM_END)
        return endSeek(QM2_OK, state, state);
    // QM2_ERR_ASYNC_PROC is not a failure: the seek is under way, and the player waits for it
    // below. Any other error left at this point ends play. m_dwRequestState is read after
    // requestStop, so endSeek sees what that call asked for.
    if (result != QM2_OK && result != QM2_ERR_ASYNC_PROC) {
        requestStop(result);
        return endSeek(result, m_dwRequestState, m_dwPlayerState);
    }

    const bool mustWait = result == QM2_ERR_ASYNC_PROC || sourceStatus() != QM2_SOURCESTATUS_PLAYING;
    PLAYER_LOG("CQM2Player::DoSeek after seek m_pSourceController=0x%" PRIxPTR ",is_bufferEmpty=%d, needBuffering=%d ",
               reinterpret_cast<uintptr_t>(m_pSourceController), m_manager.IsWaitingForRemoteSeek(), mustWait);
    // The clock takes the target at once, even if data is still to come. The second argument is
    // false only when the player was playing and the source is ready; a paused or waiting player
    // must not have time run ahead of its picture.
    m_clock.Start(m_dwSeekTime, mustWait || state != QM2_STATE_PLAYER_PLAYING);
    m_clockStarted = true;
    // A paused player still has to show one picture of the new position. If the source is not
    // ready, the flag stays set while buffering starts, and presentPicture is not called here.
    m_pictureOwed = state == QM2_STATE_PLAYER_PAUSE;
    m_nextStep = {};
    m_text.restart();
    m_segments.UpdateCurrentSourceInfo(m_dwSeekTime);
    // Reported before buffering starts, so that a change of state made by startBuffering comes
    // after this one and is not overwritten.
    SetStatusChangeEvent(state, state);
    PLAYER_LOG("CQM2Player::DoSeek after seek m_dwPlayerState = %u ", state);
    if (state == QM2_STATE_PLAYER_PLAYING) {
        PLAYER_LOG("CQM2Player::DoSeek after seek hasAudio=%d,seekMode=%u ", m_manager.isAudioOn(), m_lSeekMode);
    }
    if (mustWait) {
        startBuffering(false);
    } else if (m_pictureOwed) {
        presentPicture();
    }
    PLAYER_LOG("DoSeek out , res = %u, dwRequestState = %u, dwPlayerState = %u", QM2_OK, m_dwRequestState,
               m_dwPlayerState.load());
}

void CQM2Player::endSeek(QM2Result result, QM2PlayerStatus request, QM2PlayerStatus state) {
    PLAYER_LOG("DoSeek out , res = %u, dwRequestState = %u, dwPlayerState = %u", result, request, state);
    // When a stop is requested, no state is reported from here, so the seek does not announce a
    // state over the stop.
    if (request != QM2_STATE_PLAYER_STOPPED)
        SetStatusChangeEvent(request, state);
}

// In key-frame mode the client is scrubbing: the sound is moved only once, when play goes on.
QM2Result CQM2Player::seekTracks() {
    // The manager has to be started before it can seek, and a seek may come before the first play.
    // If the start fails, nothing is moved and DoSeek deals with the error.
    if (!m_manager.isStarted()) {
        const bool atRest = m_dwPlayerState == QM2_STATE_PLAYER_OPENED || m_dwPlayerState == QM2_STATE_PLAYER_STOPPED;
        if (atRest)
            PLAYER_LOG("DoSeek m_pMOSMgr->Start 1");
        else
            PLAYER_LOG("Doseek m_pMOSMgr->Start 3");
        const QM2Result result = m_manager.Start(m_dwStartTime, m_dwEndtime);
        if (atRest)
            PLAYER_LOG("Doseek m_pMOSMgr->Start 2,res:%u", result);
        else
            PLAYER_LOG("DoSeek m_pMOSMgr->Start 4,res:%u", result);
        if (result != QM2_OK)
            return result;
    }
    // Deferring needs a running video track; without one the seek would move nothing, so a clip
    // with sound only moves its audio at once.
    m_audioSeekDeferred = m_lSeekMode == QM2_SEEK_MODE_KEY_FRAME && m_manager.isVideoOn();
    // The direction has to reach the stream before the seek that uses it.
    if (m_audioSeekDeferred)
        m_stream.SetConfig({QM2_CFG_SPLITER_SYNCSEEKTYPE, isScrubbingForward()});
    PLAYER_LOG("DoSeek ,m_dwSeekTime:%u,playstate:%u,reqstate:%u,m_lSeekMode:%u,dwSeekType:%d", m_dwSeekTime,
               m_dwPlayerState.load(), m_dwRequestState, m_lSeekMode, !m_audioSeekDeferred);
    PLAYER_LOG("CQM2Player::DoSeek before seek,m_dwSeekTime=%u", m_dwSeekTime);
    // The second argument decides whether the sound moves too. When it is false,
    // m_audioSeekDeferred remembers the debt until finishDeferredSeek pays it.
    const QM2Result result = m_manager.Seek(m_dwSeekTime, !m_audioSeekDeferred, true);
    PLAYER_LOG("CQM2Player::DoSeek after seek,m_dwSeekTime=%u,res=%u", m_dwSeekTime, result);
    return result;
}

// The way that the user drags: from the last target of this scrub, or from where the clock stands when it begins.
// A remote source only ever looks back for its key frame.
bool CQM2Player::isScrubbingForward() {
    if (m_pSourceController)
        return false;
    const uint32_t targetMs = m_dwSeekTime;
    const uint32_t clockMs = m_clock.GetTime();
    bool forward = clockMs < targetMs;
    // With the clock at 10000, a first target of 12000 is forward. A next target of 11000 is
    // backward, though still ahead of 10000, because it is compared with 12000. A repeated target
    // has no direction of its own and counts as forward once the clock has reached it.
    if (m_lastScrubTargetMs)
        forward = targetMs == *m_lastScrubTargetMs ? targetMs <= clockMs : targetMs > *m_lastScrubTargetMs;
    m_lastScrubTargetMs = targetMs;
    return forward;
}

QM2Result CQM2Player::finishDeferredSeek() {
    // Clearing the flag in the same step makes the sound move once, however many targets the scrub
    // had. It goes to m_dwSeekTime, the last of them.
    if (!std::exchange(m_audioSeekDeferred, false))
        return QM2_OK;
    m_audio.stop();
    const QM2Result result = m_manager.Seek(m_dwSeekTime, true, false);
    // A pending seek, or a source that cannot move right now, does not keep play from going on;
    // other errors are returned.
    return result == QM2_ERR_ASYNC_PROC || result == QM2_ERR_FILESTREAM_SEEK ? QM2_OK : result;
}

QM2Result CQM2Player::SetSeekMode(uint32_t mode) {
    m_lSeekMode = mode;
    QM2VideoInfo video;
    // Without video or a known duration, key frames cannot be weighed. The mode is then stored as
    // given and the stream is not told; seekTracks treats everything but key-frame mode alike.
    if (!m_clipInfo.bHasVideo || m_stream.GetVideoInfo(video) != QM2_OK || video.dwDuration == 0)
        return QM2_OK;

    // Exact is the fallback: it stays in force if the count cannot be read or the stream refuses
    // the mode.
    m_lSeekMode = QM2_SEEK_MODE_EXACT;
    if (mode == QM2_SEEK_MODE_AUTO) {
        uint32_t keyFrames = 0;
        const QM2Result result = m_stream.GetConfig({QM2_CFG_SPLITER_KEY_FRAME_COUNT, keyFrames});
        if (result != QM2_OK)
            return result;
        // A clip of 600000 ms with 60 key frames has one every 10000 ms and uses key-frame mode;
        // with 40 the gap is 15000 ms, which already counts as sparse. A count of zero is tested
        // first, which also avoids the division by zero.
        const bool sparse = keyFrames == 0 || video.dwDuration / keyFrames >= kSparseKeyFramesMs;
        mode = sparse ? QM2_SEEK_MODE_EXACT : QM2_SEEK_MODE_KEY_FRAME;
    }
    const QM2Result result = m_stream.SetConfig({QM2_CFG_COMMON_SEEK_MODE, mode});
    if (result == QM2_OK)
        m_lSeekMode = mode;
    return result;
}

// Checks the mode, sets the new rate in the manager, the audio output and the clock, and then has
// reposition bring the position in line. Benchmark mode is accepted without any change.
QM2Result CQM2Player::SwitchPlayMode(QM2PlayerMode mode) {
    if (mode.dwMode == QM2_PLAYER_MODE_BENCHMARK) {
        PLAYER_LOG("CQM2Player::SwitchPlayMode newMode->dwMode:%u", mode.dwMode);
        return QM2_OK;
    }
    PLAYER_LOG("[=MSG=]Switch From %u to %u [%f], player state:%u", m_playerMode.dwMode, mode.dwMode, mode.fParam,
               m_dwPlayerState.load());
    if (mode.dwMode == QM2_PLAYER_MODE_FRAME && m_clockStarted)
        return QM2_ERR_UNSUPPORTED;
    // A rate of zero means that none was given. It is filled in before the comparison below, so
    // rewind without a rate becomes -1.
    if (mode.fParam == 0)
        mode.fParam = mode.dwMode == QM2_PLAYER_MODE_REWIND ? -1 : 1;
    // Only rates are compared, so forward at rate 1 during normal play changes nothing. A call
    // made while a switch is running also returns at once.
    if (m_switchingPlayMode || isSameRate(mode.fParam, m_playerMode.fParam)) {
        PLAYER_LOG("CQM2Player::SwitchPlayMode m_bIsSwitchingPlayMode:%d, fdiff:%f", m_switchingPlayMode,
                   std::abs(mode.fParam - m_playerMode.fParam));
        return QM2_OK;
    }
    if (const QM2Result result = checkPlayMode(mode); result != QM2_OK)
        return result;
    m_switchingPlayMode = true;
    // The destructor clears the flag on every way out; a flag left set would turn all later
    // switches into no-ops.
    const struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_switchingPlayMode};

    const QM2PlayerMode previous = m_playerMode;
    // Asked before m_playerMode changes, to be compared with the answer under the new rate further
    // down.
    const bool soundWasBehind = !isAudioAllowed();
    // The output must not play from a queue that is being rebuilt.
    PLAYER_LOG("CQM2Player::ReallocAudioBuffer fNewFactor:%f.", mode.fParam);
    // Must be asked before SetForwardFactor, while the queue is still the one for the old rate.
    const bool requeued = !m_manager.isAudioQueueFor(mode.fParam);
    if (requeued)
        m_audio.stop();
    m_playerMode = mode;
    m_lastReportedMs.reset();
    m_manager.SetForwardFactor(mode.fParam);
    m_audio.SetConfig({QM2_CFG_COMMON_FORWARD_FACTOR, mode.fParam});
    if (!isAudioAllowed())
        m_audio.stop();
    m_clock.SetSpeed(mode.fParam);
    if (const QM2Result result = reposition(previous, mode); result != QM2_OK) {
        m_playerMode = previous;
        return result;
    }
    if (requeued)
        CheckAudio();
    // While nobody listened, the sound stayed where it was; a seek brings both tracks together.
    if (soundWasBehind && isAudioAllowed() && m_clockStarted) {
        // The seek is posted as a command instead of being done inside the switch, and the player
        // is woken to pick it up.
        m_commands.post({QM2_STATE_PLAYER_SEEK, m_clock.GetTime()});
        wakeFromOutside();
    }
    if (mode.dwMode == QM2_PLAYER_MODE_FORWARD && isAudioAllowed())
        PLAYER_LOG("CQM2Player::SwitchPlayMode play rate=%f < 32,we need to play audio", mode.fParam);
    else if (mode.dwMode == QM2_PLAYER_MODE_FORWARD)
        PLAYER_LOG("CQM2Player::SwitchPlayMode play rate=%f > 32,we should stop audio", mode.fParam);
    PLAYER_LOG("CQM2Player::SwitchPlayMode out m_playerMode.dwMode:%u, m_playerMode.fParam:%f", m_playerMode.dwMode,
               m_playerMode.fParam);
    return QM2_OK;
}

// Sound queued at the old rate is dropped, and the clock stays where the picture is. Into rewind, the picture's own
// position counts, since the clock may have run ahead of it.
QM2Result CQM2Player::reposition(const QM2PlayerMode& from, const QM2PlayerMode& to) {
    const QM2PlayerStatus state = m_dwPlayerState;
    // After a clean end the position can still be moved, for instance to rewind from there. After
    // an error it cannot, and the new rate is merely kept.
    const bool endedWell = state == QM2_STATE_PLAYER_STOPPED && m_completed && m_resLastErr == QM2_OK;
    const bool held = state == QM2_STATE_PLAYER_PAUSE || state == QM2_STATE_PLAYER_BUFFERING;
    if (!m_manager.isStarted() || !(state == QM2_STATE_PLAYER_PLAYING || held || endedWell))
        return QM2_OK;
    const auto audible = [](float rate) { return rate >= kSlowestAudibleRate && rate <= kFastestAudibleRate; };
    uint32_t positionMs = m_clock.GetTime();
    if (to.dwMode == QM2_PLAYER_MODE_REWIND && from.dwMode != QM2_PLAYER_MODE_REWIND) {
        // If the manager knows no position, the seek below is skipped, but the sound is stopped
        // all the same.
        positionMs = m_manager.GetPosition().value_or(QM2_TIME_UNKNOWN);
        m_audio.stop();
    } else if (from.dwMode == QM2_PLAYER_MODE_REWIND) {
        m_audio.stop();
    }
    QM2Result result = QM2_OK;
    if (positionMs != QM2_TIME_UNKNOWN) {
        // The sound moves along only when the old rate was inaudible and the new one is not: from
        // 64 to 2 it does, from 2 to 4 it does not, as it was never left behind.
        result = m_manager.Seek(positionMs, !audible(from.fParam) && audible(to.fParam), false);
        if (result == QM2_OK)
            m_clock.SetTime(positionMs); // paused or running as it was
    }
    PLAYER_LOG("CQM2Player::SwitchPlayMode reposition at %u, res:%u", positionMs, result);
    // A pending seek counts as success, but the clock was set only if the seek was completed at
    // once.
    return result == QM2_ERR_ASYNC_PROC ? QM2_OK : result;
}

// Changes nothing. A known mode that is not possible now gives QM2_ERR_UNSUPPORTED, an unknown one
// QM2_ERR_INVALID_PARAM. Rates arrive here with zero already replaced.
QM2Result CQM2Player::checkPlayMode(const QM2PlayerMode& mode) {
    bool possible = false;
    if (mode.dwMode == QM2_PLAYER_MODE_FORWARD)
        PLAYER_LOG("CQM2Player::SwitchPlayMode fastforward play rate=%f", mode.fParam);
    else if (mode.dwMode == QM2_PLAYER_MODE_REWIND)
        PLAYER_LOG("CQM2Player::SwitchPlayMode rewind play rate=%f", mode.fParam);
    switch (mode.dwMode) {
    case QM2_PLAYER_MODE_NORMAL: possible = mode.fParam == 1; break;
    case QM2_PLAYER_MODE_FORWARD: {
        const uint32_t errors = configValue(m_stream, QM2_CFG_MEDIASTREAM_CODECERRSET);
        const bool fromNormal = m_playerMode.dwMode == QM2_PLAYER_MODE_NORMAL;
        // Leaving normal play for forward needs a source controller and a stream that can seek. A
        // change from another mode, such as from 2 to 4, skips that test but not the ones for rate
        // and video errors.
        possible = mode.fParam > 0 && mode.fParam <= kMaxRate &&
                   !(errors & (QM2_CODECERR_VIDEO | QM2_CODECERR_NO_VIDEO)) &&
                   (!fromNormal || (m_pSourceController && m_stream.CanSeek()));
        break;
    }
    case QM2_PLAYER_MODE_REWIND:
        // Rewind works from pictures, so it needs video, and it is refused when there is a source
        // controller. Before the start no track is running yet, so isVideoOn() is not required
        // then.
        possible = mode.fParam < 0 && mode.fParam >= -kMaxRate && m_clipInfo.bHasVideo && !m_pSourceController &&
                   (m_manager.isVideoOn() || !m_manager.isStarted()) && m_stream.CanSeek();
        break;
    default: return QM2_ERR_INVALID_PARAM;
    }
    if (!possible)
        PLAYER_LOG("CQM2Player::SwitchPlayMode invalid play rate=%f", mode.fParam);
    return possible ? QM2_OK : QM2_ERR_UNSUPPORTED;
}

// Called in the middle of a read, so the switch is left to the end of the step.
void CQM2Player::UpdateForwardFactor(float factor) {
    const float slowest = configValue(m_stream, QM2_CFG_PLAYER_CODEC_MODE) ? kSlowestInHardware : kSlowestInSoftware;
    const bool tooSlow = isSameRate(m_playerModeOriginal.fParam, kProtectedRate) && factor < slowest;
    // An announced speed of 1 does not count as the server's decision, even if high-speed playback
    // is on.
    const bool serverDecides =
        configValue(m_stream, QM2_CFG_SPLITTER_HIGH_SPEED_PLAYBACK) && m_manager.announcedSpeed() != 1;
    // The client's rate is the ceiling: with 2 asked for, 2.005 passes within the tolerance and 3
    // is dropped, unless the server decides.
    if (tooSlow || (factor > m_playerModeOriginal.fParam + kSmallestRateChange && !serverDecides))
        return;
    PLAYER_LOG("CQM2Player::UpdateForwardFactor In, fForwardFactor:%f", factor);
    // A later proposal in the same step replaces an earlier one.
    m_proposedFactor = factor;
}

void CQM2Player::applyForwardFactor() {
    // Takes the proposal and empties it, so that it is applied once and a step without a new one
    // changes nothing.
    const auto factor = std::exchange(m_proposedFactor, std::nullopt);
    if (!factor)
        return;
    // Calls applySetting directly, since SetConfig would take m_stepMutex. A rate close to 1
    // becomes a default QM2PlayerMode instead of forward at 1.
    applySetting({QM2_CFG_PLAYER_MODE,
                  isSameRate(*factor, 1) ? QM2PlayerMode{} : QM2PlayerMode{QM2_PLAYER_MODE_FORWARD, *factor}});
}
