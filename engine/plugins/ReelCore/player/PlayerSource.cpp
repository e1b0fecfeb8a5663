// The player and its source: opening, buffering and stopping.
#include "CQM2Player.h"
#include "engine/plugins/ReelCore/support/Log.h"

using namespace std::chrono_literals;

namespace {

constexpr uint32_t kFullPercent = 100;
constexpr auto kSourceStopPoll = 2ms;
/// A source that is stuck in a transfer is interrupted when its splitter is closed.
constexpr auto kSourceStopLimit = 500ms;

} // namespace

void CQM2Player::DoQuery() {
    const QM2Result result = m_pSourceController ? followSource() : findSourceController();
    if (result == QM2_OK)
        return;
    PLAYER_LOG("[=ERR=]DoQuery: Query failed(code %u)", result);
    if (result == QM2_ERR_HTTP_NETWORK)
        m_reporter.NotifyClientErrorOccurs(result);
    requestStop(result);
}

QM2Result CQM2Player::findSourceController() {
    if (m_dwPlayerState != QM2_STATE_PLAYER_OPENING) {
        finishBuffering();
        return QM2_OK;
    }
    const QM2Result result = m_stream.GetSourceControl(m_pSourceController);
    if (result != QM2_OK)
        return result == QM2_ERR_NOT_INIT ? QM2_OK : result;
    return m_pSourceController ? followSource() : finishOpening();
}

QM2Result CQM2Player::followSource() {
    QM2SourceStatus status = QM2_SOURCESTATUS_NONE;
    uint32_t percent = 0;
    if (const QM2Result result = m_pSourceController->QueryStatus(status, percent); result != QM2_OK)
        return result;

    const QM2PlayerStatus state = m_dwPlayerState;
    if (status == QM2_SOURCESTATUS_STOPPED) {
        requestStop(QM2_OK);
    } else if (state == QM2_STATE_PLAYER_OPENING) {
        if (status >= QM2_SOURCESTATUS_OPENED && status <= QM2_SOURCESTATUS_BUFFERING)
            return finishOpening();
    } else if (state == QM2_STATE_PLAYER_PLAYING) {
        SetStatusChangeEvent(QM2_STATE_PLAYER_BUFFERING, QM2_STATE_PLAYER_BUFFERING);
    } else if (status == QM2_SOURCESTATUS_PLAYING) {
        finishBuffering();
    } else {
        if (status == QM2_SOURCESTATUS_BUFFERING)
            m_bufferingPercent = percent;
        m_presenter.keepPictureUp();
        SetStatusChangeEvent(QM2_STATE_PLAYER_BUFFERING, state);
    }
    return QM2_OK;
}

QM2Result CQM2Player::finishOpening() {
    const QM2Result result = InitPlayer();
    if (result == QM2_OK)
        SetStatusChangeEvent(QM2_STATE_PLAYER_OPENED, QM2_STATE_PLAYER_OPENED);
    return result == QM2_ERR_NOT_READY ? QM2_OK : result;
}

void CQM2Player::finishBuffering() {
    m_bufferingPercent = kFullPercent;
    if (m_dwPlayerState == QM2_STATE_PLAYER_PAUSE) {
        DoPlaybackCallback(QM2_STATE_PLAYER_BUFFERING);
        m_dwRequestState = QM2_STATE_PLAYER_PAUSE;
    } else {
        SetStatusChangeEvent(QM2_STATE_PLAYER_PLAYING, QM2_STATE_PLAYER_BUFFERING);
    }
}

QM2Result CQM2Player::InitPlayer() {
    if (m_initialised)
        return QM2_OK;
    QM2Result result = m_stream.GetClipInfo(m_clipInfo);
    if (result == QM2_ERR_NOT_READY)
        return result;
    const uint32_t codecErrors = configValue(m_stream, QM2_CFG_MEDIASTREAM_CODECERRSET);
    m_reporter.postCodecErrors(codecErrors);
    if (result == QM2_OK)
        result = m_presenter.prepare(m_clipInfo);
    if (result == QM2_OK && m_clipInfo.bHasAudio && !(codecErrors & QM2_CODECERR_AUDIO))
        result = InitAudioDevice();
    if (result != QM2_OK)
        return result;

    m_stream.SetConfig({QM2_CFG_COMMON_CLOCK, &m_clock}); // Only now is there a source to take it.
    SetSeekMode(m_lSeekMode);
    refreshSegments();
    m_initialised = true;
    return QM2_OK;
}

QM2Result CQM2Player::InitAudioDevice() {
    QM2AudioInfo audio;
    if (const QM2Result result = m_stream.GetAudioInfo(audio); result != QM2_OK)
        return result;
    // What a server has thinned out for fast play is not fit to be heard.
    if (configValue(m_stream, QM2_CFG_SPLITTER_HIGH_SPEED_PLAYBACK))
        m_audio.SetStereoVolume(0, 0);

    const QM2Result result = m_audio.OpenDevice(audio);
    if (result == QM2_OK)
        return QM2_OK;
    PLAYER_LOG("[=ERR=]InitPlayer: Initialize audio device failed(code %u)", result);
    m_reporter.NotifyClientErrorOccurs(result);
    m_manager.DisableTracks(QM2_DISABLE_AUDIO);
    return m_clipInfo.bHasVideo ? QM2_OK : result;
}

void CQM2Player::refreshSegments() {
    QM2SegmentList segments = configValue(m_stream, QM2_CFG_SPLITER_MULTISRC_LIST);
    m_manager.SetConfig({QM2_CFG_SPLITER_MULTISRC_LIST, segments});
    m_segments.setSegments(std::move(segments));
    m_segments.UpdateCurrentSourceInfo(m_clock.GetTime());
}

// A source that is read in place is always ready. A failure shows once the player has run dry.
QM2SourceStatus CQM2Player::sourceStatus() {
    if (!m_pSourceController)
        return QM2_SOURCESTATUS_PLAYING;
    QM2SourceStatus status = QM2_SOURCESTATUS_NONE;
    uint32_t percent = 0;
    return m_pSourceController->QueryStatus(status, percent) == QM2_OK ? status : QM2_SOURCESTATUS_NONE;
}

bool CQM2Player::mustBuffer(QM2SourceStatus status) const {
    return status != QM2_SOURCESTATUS_PLAYING && (m_starved || m_manager.IsWaitingForRemoteSeek());
}

void CQM2Player::startBuffering(bool fromPlayStep) {
    if (fromPlayStep)
        PLAYER_LOG("DoPlay Startbuffering begine");
    m_starved = false;
    m_bufferingPercent = 0;
    const QM2Result paused = m_audio.pause();
    if (fromPlayStep)
        PLAYER_LOG("DoPlay  m_pAudioOutput->Pause lRes1:%u", paused);
    m_clock.Pause();
    m_presenter.showOverlay(false);
    m_dwRequestState = QM2_STATE_PLAYER_BUFFERING;
    if (fromPlayStep)
        PLAYER_LOG("DoPlay StartBuffering end");
    else
        PLAYER_LOG("DoPlay, switch to buffer");
}

void CQM2Player::stopSource() {
    // What the source knows of a failure, such as an HTTP status, says more than the result did.
    const uint32_t statusCode = configValue(m_stream, QM2_CFG_SPLITER_STATUS_CODE);
    QM2SourceStatus status = QM2_SOURCESTATUS_NONE;
    uint32_t percent = 0;
    const QM2Result failure = m_pSourceController ? m_pSourceController->QueryStatus(status, percent) : QM2_OK;
    if (m_pSourceController)
        PLAYER_LOG("[=Msg=]OnStop, Query STRM State, Result  %u,  Status %u ", failure, status);
    if (failure != QM2_OK)
        requestStop(failure);
    if (statusCode != QM2_OK && statusCode != QM2_ERR_NOT_INIT) {
        PLAYER_LOG("[=Msg=]OnStop, StreamIntake has error code, Result  %u,  Status %u, dwStreamIntakeErr %u ", failure,
                   status, statusCode);
        requestStop(statusCode);
    }
    if (!m_pSourceController)
        return;

    m_pSourceController->Stop();
    PLAYER_LOG("[=Msg=]OnStop, m_pSourceController stoped!");
    const Clock::time_point deadline = Clock::now() + kSourceStopLimit;
    while (m_pSourceController->QueryStatus(status, percent) == QM2_OK && status != QM2_SOURCESTATUS_STOPPED &&
           status != QM2_SOURCESTATUS_NONE && Clock::now() < deadline) {
        std::this_thread::sleep_for(kSourceStopPoll);
    }
}
