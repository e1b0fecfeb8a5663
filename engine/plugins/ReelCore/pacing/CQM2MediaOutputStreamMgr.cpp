/*
 * Stands between a media stream and the player: it reads sound ahead into the queue that the audio
 * output empties, gets pictures from the pacer, and brings both tracks to one position on a seek.
 * Start has to succeed before UpdateBuffer, GetVideoFrame or Seek do anything. UpdateBuffer fills
 * the queue by way of ReadAudio and readAudioUnit. The track flags decide what is served, and the
 * last results tell whether a remote seek is still pending.
 */
#include "CQM2MediaOutputStreamMgr.h"

#include <numeric>

#include "engine/plugins/ReelCore/support/Log.h"

namespace {

constexpr uint32_t kSetTopBoxUnitMs = 240;
/// Whatever is queued adds to the delay of a live view.
constexpr size_t kLiveUnits = 2;
constexpr size_t kUsualUnits = 5;

/// The faster the play, the more sound one step has to read ahead.
constexpr struct {
    float above;
    size_t units;
} kUnitsByFactor[] = {{16.001F, 35}, {8.001F, 18}, {4, 10}, {1, kUsualUnits}};

// Without this, a clip that gives 0 as its duration would put the end at 0, and Start would refuse
// every start time.
uint32_t orUnbounded(uint32_t durationMs) {
    return durationMs == 0 ? QM2_TIME_UNKNOWN : durationMs;
}

bool endsVideo(QM2Result result) {
    return result == QM2_ERR_MEDIASTREAM_VIDEOEND || result == QM2_ERR_SPLITER_DATAEND ||
           result == QM2_ERR_FILESTREAM_READ || result == QM2_ERR_FILESTREAM_SEEK || result == QM2_ERR_FILESTREAM_END ||
           result == QM2_ERR_MEDIACODEC_NO_FALLBACK;
}

} // namespace

QM2Result CQM2MediaOutputStreamMgr::Start(uint32_t startMs, uint32_t endMs) {
    // A second Start changes nothing and counts as a success, even with another range.
    if (m_started)
        return QM2_OK;
    QM2ClipInfo clip;
    if (const QM2Result result = m_stream.GetClipInfo(clip); result != QM2_OK)
        return result;
    m_endMs = std::min(endMs, orUnbounded(clip.dwDuration));
    if (startMs >= m_endMs || (startMs > 0 && !m_stream.CanSeek()))
        return QM2_ERR_INVALID_PARAM;

    // Tracks with a codec error have to be disabled before switchTracksOn, which leaves out
    // whatever m_disabled names.
    const uint32_t errors = configValue(m_stream, QM2_CFG_MEDIASTREAM_CODECERRSET);
    if (errors & (QM2_CODECERR_VIDEO | QM2_CODECERR_NO_VIDEO))
        DisableTracks(QM2_DISABLE_VIDEO);
    if (errors & (QM2_CODECERR_AUDIO | QM2_CODECERR_NO_AUDIO))
        DisableTracks(QM2_DISABLE_AUDIO);
    QM2Result result = switchTracksOn();
    if (result == QM2_OK)
        result = readDurations();
    if (result == QM2_OK)
        result = m_stream.Reset();
    if (result != QM2_OK)
        return result;

    m_governor.setHighSpeedSource(configValue(m_stream, QM2_CFG_SPLITTER_HIGH_SPEED_PLAYBACK));
    ReallocAudioBuffer();
    m_pacer.restart(std::nullopt);
    m_dwCurAudioPosInBuffer = startMs;
    // Set before the seek below, because Seek refuses to work while nothing has started.
    m_started = true;
    if (startMs != 0)
        Seek(startMs, true, true);
    m_stream.SetConfig({QM2_CFG_CODEC_START, true});
    // The seek may have switched the video off, so the start counts only if a track is still on.
    m_started = m_videoOn || m_audioOn;
    return m_started ? QM2_OK : QM2_ERR_UNKOWN;
}

void CQM2MediaOutputStreamMgr::Stop() {
    // The disabled tracks and the forward factor are kept, and a later Start goes on with them.
    m_started = m_videoOn = m_audioOn = false;
    m_queue.clear();
}

QM2Result CQM2MediaOutputStreamMgr::switchTracksOn() {
    QM2ClipInfo clip;
    const QM2Result result = m_stream.GetClipInfo(clip);
    m_videoOn = clip.bHasVideo && !(m_disabled & QM2_DISABLE_VIDEO);
    m_audioOn = clip.bHasAudio && !(m_disabled & QM2_DISABLE_AUDIO);
    // A seek may lead back from the end, so the marks of an earlier end or failure are cleared
    // along with it.
    m_audioEnded = false;
    m_lastVideoResult = m_lastAudioResult = QM2_OK;
    return result;
}

QM2Result CQM2MediaOutputStreamMgr::readDurations() {
    if (m_videoOn) {
        QM2VideoInfo video;
        if (const QM2Result result = m_stream.GetVideoInfo(video); result != QM2_OK)
            return result;
        m_videoDurationMs = orUnbounded(video.dwDuration);
    }
    return m_audioOn ? InitialAudio() : QM2_OK;
}

void CQM2MediaOutputStreamMgr::DisableTracks(uint32_t mask) {
    // Masks add up, and only 0 clears them. Clearing does not bring a track back by itself; that
    // waits for switchTracksOn in the next Start or Seek.
    m_disabled = mask == 0 ? 0 : m_disabled | mask;
    if (m_disabled & QM2_DISABLE_VIDEO)
        m_videoOn = false;
    if (m_disabled & QM2_DISABLE_AUDIO) {
        m_audioOn = false;
        m_audioEnded = true;
        m_queue.clear();
    }
    m_stream.SetConfig({QM2_CFG_PLAYER_DISABLE_OPTION, m_disabled});
}

QM2Result CQM2MediaOutputStreamMgr::InitialAudio() {
    QM2AudioInfo audio;
    if (const QM2Result result = m_stream.GetAudioInfo(audio); result != QM2_OK)
        return result;
    m_audioDurationMs = orUnbounded(audio.dwDuration);
    m_audioFormat = {audio.dwSamplingRate, audio.dwChannel, audio.dwBitsPerSample};
    // Sound in an unusable format is switched off without an error, so that the video can still
    // play.
    if (!m_audioFormat.isValid())
        DisableTracks(QM2_DISABLE_AUDIO);
    return QM2_OK;
}

size_t CQM2MediaOutputStreamMgr::audioUnitsFor(float factor) {
    size_t units = configValue(m_stream, QM2_CFG_SPLITTER_IS_LIVE) ? kLiveUnits : kUsualUnits;
    for (const auto& row : kUnitsByFactor) {
        // The limits are exclusive and the largest match wins: factor 4 gives 5 units, 4.5 gives
        // 10 and 8.5 gives 18. A live source has 2 units at factor 1 but 5 at 1.5.
        if (factor > row.above)
            units = std::max(units, row.units);
    }
    return configValue(m_stream, QM2_CFG_SPLITTER_HIGH_SPEED_PLAYBACK) ? AudioQueue::kMaxUnits : units;
}

bool CQM2MediaOutputStreamMgr::isAudioQueueFor(float factor) {
    return m_queue.capacity() == audioUnitsFor(factor);
}

void CQM2MediaOutputStreamMgr::ReallocAudioBuffer() {
    m_queue.setCapacity(audioUnitsFor(m_fForwardFactor));
}

QM2Result CQM2MediaOutputStreamMgr::UpdateBuffer() {
    if (!m_started)
        return QM2_ERR_NOT_READY;
    // With no clock to keep to, sound is read only up to the next picture, so it does not run
    // ahead of the video.
    if (m_freeRunning && m_dwCurAudioPosInBuffer >= nextPictureTime().value_or(QM2_TIME_UNKNOWN))
        return QM2_OK;

    const QM2Result result = ReadAudio();
    const bool failed = result != QM2_OK && result != QM2_ERR_NOT_READY && result != QM2_ERR_MEDIASTREAM_AUDIOEND;
    // Broken sound becomes a read error only when there is no video left to carry on with. Waiting
    // for data and reaching the end do not count as failures.
    return failed && !m_videoOn ? QM2_ERR_FILESTREAM_READ : result;
}

QM2Result CQM2MediaOutputStreamMgr::ReadAudio() {
    // Events take no room in the queue, so their number needs a bound of its own.
    for (size_t reads = 0; reads <= AudioQueue::kMaxUnits; ++reads) {
        if (!m_audioOn || m_audioEnded || m_queue.isFull())
            break;
        m_lastAudioResult = readAudioUnit();
        if (m_lastAudioResult == QM2_OK)
            continue;
        // NOT_READY leaves the track on, and the next call tries again. Any other result ends the
        // sound.
        if (m_lastAudioResult != QM2_ERR_NOT_READY) {
            PLAYER_LOG("CQM2MediaOutputStreamMgr::ReadAudio Err %u", m_lastAudioResult);
            m_audioEnded = true;
            // Sound that nobody reads would fill the source's buffer and so hold up the video.
            if (m_lastAudioResult != QM2_ERR_MEDIASTREAM_AUDIOEND)
                DisableTracks(QM2_DISABLE_AUDIO);
        }
        return m_lastAudioResult;
    }
    return QM2_OK;
}

QM2Result CQM2MediaOutputStreamMgr::readAudioUnit() {
    const uint32_t unitMs = m_dwSTBModel == 1 ? kSetTopBoxUnitMs : m_dwABufferUnitLenMin;
    // The unit came back from the queue with the size of some earlier sound, so it is resized for
    // each read, to one frame at least.
    m_unit.pcm.resize(std::max(m_audioFormat.bytesFor(audio::milliseconds(unitMs)), m_audioFormat.frameBytes()));

    QM2FrameInfo frame;
    const QM2Result result = m_stream.ReadAudioFrame(m_unit.pcm, frame);
    // The format may differ after a codec restart, so it is read again. Success makes ReadAudio go
    // on with the next read.
    if (result == QM2_ERR_MEDIACODEC_RESTART)
        return InitialAudio();
    if (result == QM2_ERR_SPLITER_TIMELINE_SPEED_CHANGED) {
        // This event brings no sound, and its value travels in dwTimeSpan.
        m_governor.onSpeedAnnounced(frame.dwTimeSpan);
        return QM2_OK;
    }
    if (result != QM2_OK)
        return result;

    m_unit.pcm.resize(frame.dwFrameSize);
    m_unit.format = m_audioFormat;
    m_unit.startMs = frame.dwTimeStart;
    m_unit.spanMs = frame.dwTimeSpan;
    // Has to be taken before the push, which swaps m_unit for a spare.
    m_dwCurAudioPosInBuffer = m_unit.endMs();
    m_queue.push(m_unit);
    // The unit that crosses the end is already queued, so it is still played although the end is
    // reported.
    return isPastEnd(m_dwCurAudioPosInBuffer) ? QM2_ERR_MEDIASTREAM_AUDIOEND : QM2_OK;
}

void CQM2MediaOutputStreamMgr::DiscardExcessAudio(uint32_t clockMs) {
    m_queue.dropBefore(m_freeRunning ? nextPictureTime().value_or(QM2_TIME_UNKNOWN) : clockMs);
}

QM2Result CQM2MediaOutputStreamMgr::GetVideoFrame(uint32_t clockMs, QM2Picture& picture, uint32_t& pictureTimeMs) {
    if (!m_started)
        return QM2_ERR_NOT_READY;
    if (!m_videoOn)
        return QM2_ERR_PLAYER_VIDEO_UNDERFLOW;

    QM2Result result = m_pacer.next(clockMs, picture, pictureTimeMs);
    // A source of known length need not say that it has ended.
    const bool overdue = result == QM2_ERR_NOT_READY && !m_unboundedTimeline && clockMs > m_videoDurationMs &&
                         (!m_audioOn || clockMs > m_audioDurationMs);
    // With 10000 ms of video and 10200 ms of sound, a source that is not ready at 10100 may still
    // deliver, but at 10201 it counts as ended. A picture beyond the end position ends the video
    // as well.
    if (overdue || (result == QM2_OK && isPastEnd(pictureTimeMs)))
        result = QM2_ERR_MEDIASTREAM_VIDEOEND;

    // A repeated picture says nothing about the source, so it must not overwrite the result that
    // IsWaitingForRemoteSeek looks at.
    if (result != QM2_ERR_PLAYER_SAME_VIDEO_FRAME)
        m_lastVideoResult = result;
    if (endsVideo(result)) {
        PLAYER_LOG("[=MSG =]MOSMgr::ReadVideo: Video end, turn off video (0x%x)", result);
        // Later calls report an underflow until a seek or a new start switches the track on again.
        m_videoOn = false;
    }
    return result;
}

bool CQM2MediaOutputStreamMgr::IsWaitingForRemoteSeek() const {
    return m_queue.isEmpty() && (m_lastAudioResult == QM2_ERR_NOT_READY || m_lastVideoResult == QM2_ERR_NOT_READY);
}

std::optional<uint32_t> CQM2MediaOutputStreamMgr::GetPosition() {
    if (!m_started)
        return std::nullopt;
    // In forward play the oldest queued sound gives the position. In reverse, or with no sound
    // queued, the next picture does.
    if (isAudioOn() && m_fForwardFactor > 0) {
        if (const auto startMs = m_queue.startMs())
            return startMs;
    }
    return nextPictureTime();
}

QM2Result CQM2MediaOutputStreamMgr::Seek(uint32_t& positionMs, bool audio, bool video) {
    PLAYER_LOG("MOSMgr: Seek %u", positionMs);
    if (!m_started)
        return QM2_ERR_NOT_READY;
    if (!m_stream.CanSeek()) {
        if (configValue(m_stream, QM2_CFG_SPLITTER_IS_LIVE))
            return QM2_ERR_ASYNC_PROC;
        // Position 0 is let through even if the stream cannot seek; seekVideo then takes an
        // unsupported seek as a success.
        if (positionMs != 0)
            return QM2_ERR_UNSUPPORTED;
    }
    // Switches tracks that had ended on again; the seeks below turn them off or mark them ended if
    // the new position lies past their end.
    if (const QM2Result result = switchTracksOn(); result != QM2_OK)
        return result;
    m_queue.clear();

    // Video goes first because it can land elsewhere and changes positionMs. If 5000 was asked for
    // and it reaches 4000, the sound is sent to 4000 as well.
    QM2Result result = video && m_videoOn ? seekVideo(positionMs) : QM2_OK;
    if (audio && m_audioOn && (result == QM2_OK || result == QM2_ERR_ASYNC_PROC)) {
        if (const QM2Result audioResult = seekAudio(positionMs); audioResult != QM2_OK)
            result = audioResult;
    }
    // The data arrives later, so both tracks count as waiting until a read or a picture says
    // otherwise.
    if (result == QM2_ERR_ASYNC_PROC)
        m_lastAudioResult = m_lastVideoResult = QM2_ERR_NOT_READY;
    return result;
}

QM2Result CQM2MediaOutputStreamMgr::seekVideo(uint32_t& positionMs) {
    bool resetAfterSeek = true;
    // The value of true set above stands if the stream does not answer.
    m_stream.GetConfig({QM2_CFG_CODEC_RESET_AFTER_SEEK, resetAfterSeek});
    uint32_t reached = positionMs;
    const QM2Result result = m_stream.SeekVideo(reached);
    if (result == QM2_ERR_SPLITER_SEEK_PAST_END) {
        // The video may be shorter than the sound. It is switched off and the position is left as
        // asked, so that the sound can still be sought there.
        m_videoOn = false;
        return QM2_OK;
    }
    if (result != QM2_OK && result != QM2_ERR_ASYNC_PROC)
        return result == QM2_ERR_UNSUPPORTED ? QM2_OK : result;

    // An exact seek still has pictures to skip, which a reset would make the reader forget.
    if (resetAfterSeek && reached != positionMs)
        m_stream.SetConfig({QM2_CFG_MEDIAFILE_RESETVDECODE});
    positionMs = reached;
    // After an asynchronous seek the place is not settled yet, so the pacer starts without one.
    m_pacer.restart(result == QM2_OK ? std::optional(reached) : std::nullopt);
    return result;
}

QM2Result CQM2MediaOutputStreamMgr::seekAudio(uint32_t positionMs) {
    const QM2Result result = m_stream.SeekAudio(positionMs);
    m_dwCurAudioPosInBuffer = positionMs;
    if (result != QM2_ERR_SPLITER_SEEK_PAST_END && result != QM2_ERR_UNSUPPORTED)
        return result;
    // No sound at this position is not an error; it counts as ended and the video plays on.
    m_audioEnded = true;
    return QM2_OK;
}

void CQM2MediaOutputStreamMgr::SetForwardFactor(float factor) {
    PLAYER_LOG("CQM2MediaOutputStreamMgr::SetForwardFactor fFactor=%f", factor);
    // Stored first, since ReallocAudioBuffer works out the queue's capacity from it.
    m_fForwardFactor = factor;
    m_governor.setFactor(factor);
    m_pacer.setFactor(factor);
    ReallocAudioBuffer();
    m_stream.SetConfig({QM2_CFG_SPLITER_SYNCSEEKTYPE, factor > 0});
    m_stream.SetConfig({QM2_CFG_COMMON_FORWARD_FACTOR, factor});
}

void CQM2MediaOutputStreamMgr::RegisterForwardFactorCallback(SpeedGovernor::Callback callback) {
    m_governor.setCallback(std::move(callback));
}

QM2Result CQM2MediaOutputStreamMgr::SetConfig(const QM2Setting& setting) {
    switch (setting.id()) {
    case QM2_CFG_COMMON_STB_MODEL: m_dwSTBModel = setting.get(QM2_CFG_COMMON_STB_MODEL); return QM2_OK;
    case QM2_CFG_COMMON_MIN_AUDIO_BUFFER_LEN:
        m_dwABufferUnitLenMin = setting.get(QM2_CFG_COMMON_MIN_AUDIO_BUFFER_LEN);
        return QM2_OK;
    case QM2_CFG_SPLITER_MULTISRC_LIST:
        // With a list of sources, GetVideoFrame no longer infers the end from the durations.
        m_unboundedTimeline = !setting.get(QM2_CFG_SPLITER_MULTISRC_LIST).empty();
        return QM2_OK;
    case QM2_CFG_PLAYER_AUDIO_TRACK:
        // Queued sound belongs to the old track, and the new one may have another format, which
        // InitialAudio reads once the stream has switched.
        m_queue.clear();
        if (const QM2Result result = m_stream.SetConfig(setting); result != QM2_OK)
            return result;
        return InitialAudio();
    case QM2_CFG_PLAYER_MODE: {
        const QM2PlayerMode& mode = setting.get(QM2_CFG_PLAYER_MODE);
        m_freeRunning = mode.dwMode == QM2_PLAYER_MODE_BENCHMARK && mode.fParam != 0;
        m_pacer.setFreeRunning(m_freeRunning);
        break;
    }
    case QM2_CFG_PLAYER_LATENCY: {
        const auto& parts = setting.get(QM2_CFG_PLAYER_LATENCY);
        // The parts are added up and fractions dropped. A negative sum becomes 0 first, because
        // converting a negative float to an unsigned integer is undefined.
        m_pacer.setDisplayLatency(static_cast<uint32_t>(std::max(0.0F, std::reduce(parts.begin(), parts.end()))));
        break;
    }
    case QM2_CFG_MEDIASTREAM_PLAY_STATE: break;
    default: return QM2_ERR_UNSUPPORTED;
    }
    // Only the cases that break come here, to be passed on after they were applied; the ones above
    // that return are finished.
    m_stream.SetConfig(setting);
    return QM2_OK;
}
