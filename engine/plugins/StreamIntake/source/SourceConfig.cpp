// A source's settings, and what it tells of its clip and of itself.
#include "IBaseSource.h"
#include "engine/common/BenchmarkTiming.h"

#include <algorithm>

namespace intake {
namespace {

// Reports the open clip to the player and applies the player's settings. The info getters copy the
// track descriptions under m_mutex once the source is playable. SetConfig and GetConfig pass to
// doSetConfig and doGetConfig under that same lock, because those fields and frame arrays are also
// used by the reading methods. A query goes down a chain, from doGetConfig to answerBufferQuery to
// answerStatistics, each answering the keys it knows; a key that none of them knows ends as
// QM2_ERR_SPLITER_NO_SOURCE.
constexpr std::uint32_t kHttpOk = 200;

// An empty optional leaves the query unanswered and gives QM2_ERR_NOT_READY; a known value of 0 is
// still an answer.
template <class T>
QM2Result answerWhenKnown(const QM2Query& query, QM2Key<T> key, std::optional<T> value) {
    return value ? query.answer(key, *value) : QM2_ERR_NOT_READY;
}

// Unlike answerWhenKnown, a missing text counts as success: query.answer is not called, so the
// result alone does not tell the caller whether a text was given.
QM2Result answerWhenSet(const QM2Query& query, QM2Key<std::string> key, const std::string& text) {
    return text.empty() ? QM2_OK : query.answer(key, text);
}

// "twos" and "sowt" are QuickTime's codes for big-endian and little-endian PCM. Both are reported
// as the one PCM code, while m_audio.codec itself keeps the code it had.
QM2FourCC engineAudioCodec(QM2FourCC codec) {
    return codec == makeFourCC("twos") || codec == makeFourCC("sowt") ? fourcc::kPcm : codec;
}

} // namespace

QM2Result IBaseSource::GetClipInfo(QM2ClipInfo& info) {
    const std::lock_guard lock(m_mutex);
    // Being playable is not enough: a source with only text, or with both tracks disabled by
    // dropDisabledTracks, has no clip to tell of.
    if (!isPlayable() || (!m_hasAudio && !m_hasVideo))
        return QM2_ERR_NOT_READY;
    // The assignment replaces the whole struct, so a field not named here, such as dwBitrate, goes
    // back to its default instead of keeping what the caller had in it.
    info = {.dwFileType = m_fileType,
            .dwDuration = m_durationMs,
            .dwWidth = m_video.width,
            .dwHeight = m_video.height,
            .bHasAudio = m_hasAudio,
            .bHasVideo = m_hasVideo,
            .bHasText = m_hasText};
    m_log.info("IBaseSource::GetClipInfo, bHasVideo:%d, bHasAudio:%d, dwFileType:%d, dwWidth:%d, dwHeight:%d, "
               "dwDuration:%d, dwBitrate:%d\r\n",
               info.bHasVideo, info.bHasAudio, info.dwFileType, info.dwWidth, info.dwHeight, info.dwDuration,
               info.dwBitrate);
    return QM2_OK;
}

QM2Result IBaseSource::GetAudioInfo(QM2AudioInfo& info) {
    const std::lock_guard lock(m_mutex);
    if (!isPlayable())
        return QM2_ERR_NOT_READY;
    // The values are matched to the fields by position, so this order must follow the declaration
    // of QM2AudioInfo.
    info = {engineAudioCodec(m_audio.codec),
            m_audio.durationMs,
            m_audio.channels,
            m_audio.bitsPerSample,
            m_audio.blockAlign,
            m_audio.samplingRate,
            m_audio.bitrate};
    m_log.info("IBaseSource::GetAudioInfo, dwAudioType:%d, dwBitsPerSample:%d, dwBlockAlign:%d, dwChannel:%d, "
               "dwDuration:%d, dwSamplingRate:%d, dwBitrate:%d\r\n",
               info.dwAudioType, info.dwBitsPerSample, info.dwBlockAlign, info.dwChannel, info.dwDuration,
               info.dwSamplingRate, info.dwBitrate);
    return QM2_OK;
}

QM2Result IBaseSource::GetVideoInfo(QM2VideoInfo& info) {
    const std::lock_guard lock(m_mutex);
    if (!isPlayable())
        return QM2_ERR_NOT_READY;
    // Also matched by position. m_hasVideo is not asked, so a playable source without pictures
    // answers QM2_OK with m_video as it stands.
    info = {m_video.codec,     m_video.durationMs, m_video.width,          m_video.height,
            m_video.frameRate, m_video.bitrate,    m_video.rotationDegrees};
    m_log.info("IBaseSource::GetVideoInfo, dwVideoType:%d, dwDuration:%d, dwPicHeight:%d, dwPicWidth:%d, "
               "dwBitrate:%d, dwRotationDegree:%d\r\n",
               info.dwVideoType, info.dwDuration, info.dwPicHeight, info.dwPicWidth, info.dwBitrate,
               info.dwRotationDegree);
    return QM2_OK;
}

QM2Result IBaseSource::GetTextInfo(QM2TextInfo& info) {
    const std::lock_guard lock(m_mutex);
    if (!isPlayable())
        return QM2_ERR_NOT_READY;
    info = {m_text.durationMs};
    return QM2_OK;
}

// ---- Settings ----

QM2Result IBaseSource::SetConfig(const QM2Setting& setting) {
    // attachRecorder locks m_mutex itself, so this setting is dealt with before the lock below is
    // taken.
    if (setting.id() == QM2_CFG_SPLITER_RECORD_CALLBACK) {
        attachRecorder(setting.get(QM2_CFG_SPLITER_RECORD_CALLBACK));
        return QM2_OK;
    }
    const std::lock_guard lock(m_mutex);
    return doSetConfig(setting);
}

void IBaseSource::attachRecorder(LPQM2SPLITTERRECORDCALLBACK callback) {
    // Must be asked before the move, after which the callback no longer tells whether one was
    // given.
    const bool records = static_cast<bool>(callback);
    // The tap gets its callback before keepsSkipped is set, so no read hands frames to a new
    // recorder that is not attached yet. On detaching, a read between the two steps may still call
    // the tap.
    m_recordTap.attach(std::move(callback));
    const std::lock_guard lock(m_mutex);
    m_frames.keepsSkipped = records;
}

QM2Result IBaseSource::doSetConfig(const QM2Setting& setting) {
    switch (setting.id()) {
    case QM2_CFG_COMMON_CLOCK:
        // A null clock leaves the present one in place.
        if (CMClock* clock = setting.get(QM2_CFG_COMMON_CLOCK))
            m_config.clock = clock;
        break;
    case QM2_CFG_PLAYER_MODE: {
        _playerMode = setting.get(QM2_CFG_PLAYER_MODE);
        const CMBenchmark::Config timing{_playerMode.dwMode, _playerMode.fParam};
        m_benchmark.SetConfig(&timing);
        // Live views and high-speed playback are not fitted to the speed; the latter gets its
        // levels in _setparserdata.
        if (!m_live && !_bHighSpeedPlayback)
            m_levels.fitToSpeed(_playerMode.fParam);
        break;
    }
    case QM2_CFG_PLAYER_DISABLE_OPTION:
        // Each call replaces both flags. Clearing a flag does not set m_hasAudio or m_hasVideo
        // again here; those are only ever taken away by dropDisabledTracks.
        _bDisableAudio = setting.get(QM2_CFG_PLAYER_DISABLE_OPTION) & QM2_DISABLE_AUDIO;
        _bDisableVideo = setting.get(QM2_CFG_PLAYER_DISABLE_OPTION) & QM2_DISABLE_VIDEO;
        dropDisabledTracks();
        break;
    case QM2_CFG_SPLITTER_LIVE_NEED_BUFFER: return setLiveBuffering(setting.get(QM2_CFG_SPLITTER_LIVE_NEED_BUFFER));
    case QM2_CFG_SPLITTER_LIVE_NEED_BUFFER_DECODE:
        // Works in one direction only: a false value, or a source that is not live, changes
        // nothing.
        if (m_live && setting.get(QM2_CFG_SPLITTER_LIVE_NEED_BUFFER_DECODE))
            m_latency.needBufferForDecoding();
        break;
    case QM2_CFG_MEDIAFILE_BUFFERTIME:
        _pushcommand({.id = SourceCommand::BufferTime, .amount = setting.get(QM2_CFG_MEDIAFILE_BUFFERTIME)}, true);
        break;
    case QM2_CFG_SPLITER_MAX_BUFFERTIME:
        // Zero keeps the present limit.
        if (const std::uint32_t timeMs = setting.get(QM2_CFG_SPLITER_MAX_BUFFERTIME))
            m_levels.maxBufferMs = timeMs;
        break;
    case QM2_CFG_MEDIAFILE_PLAYINGTIME: m_levels.setPlayingTime(setting.get(QM2_CFG_MEDIAFILE_PLAYINGTIME)); break;
    case QM2_CFG_SPLITER_RESUME_POSITION:
        m_initialSeek = static_cast<std::int64_t>(setting.get(QM2_CFG_SPLITER_RESUME_POSITION));
        break;
    case QM2_CFG_SPLITER_STAT_TRIGGER:
        // Without a task number there is nothing to send the statistics for; the number travels in
        // the command's amount.
        if (m_chained && m_statisticsTask != 0)
            _pushcommand({.id = SourceCommand::SendStatistics, .url = m_url, .amount = m_statisticsTask}, true);
        break;
    case QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL: m_log = SourceLog(setting.get(QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL)); break;
    case QM2_CFG_MEDIAFILE_BITRATE_FPS_COUNT:
        m_config.countBitrate = setting.get(QM2_CFG_MEDIAFILE_BITRATE_FPS_COUNT);
        // Whether counting is switched on or off, the figure starts afresh, so nothing counted
        // under the old setting enters the new rate.
        m_statistics.transfer.clear();
        break;
    default:
        // Keys that no case handles end here and still give QM2_OK, so a caller does not learn
        // from the result that a setting was unknown.
        setting.take(QM2_CFG_SPLITER_READ_IMMEDIATELY, m_levels._bReadFrameImmediately);
        setting.take(QM2_CFG_MEDIAFILE_INI_BUFFERTIME, m_levels.initialBufferMs);
    }
    return QM2_OK;
}

// Clears what is already buffered. Frames that still arrive are turned away in takeAudio and
// takeVideo, which also make the parser drop the track.
void IBaseSource::dropDisabledTracks() {
    // Nobody reads them any more, so they must not fill the buffer.
    if (_bDisableAudio) {
        m_hasAudio = false;
        m_frames.audio.clear();
    }
    if (_bDisableVideo) {
        m_hasVideo = false;
        m_frames.video.clear();
    }
}

QM2Result IBaseSource::setLiveBuffering(bool need) {
    // setNeedBuffer may change this flag, so the value is kept to be put back for a recording.
    const bool readImmediately = m_levels._bReadFrameImmediately;
    const bool done = m_latency.setNeedBuffer(need);
    // A recording is buffered whatever is wanted for the live view.
    if (!m_live)
        m_levels._bReadFrameImmediately = readImmediately;
    return done ? QM2_OK : QM2_ERR_UNSUPPORTED;
}

// ---- Queries ----

QM2Result IBaseSource::GetConfig(const QM2Query& query) {
    const std::lock_guard lock(m_mutex);
    return doGetConfig(query);
}

QM2Result IBaseSource::doGetConfig(const QM2Query& query) {
    switch (query.id()) {
    case QM2_CFG_COMMON_AUDIOSPECDATA: return query.answer(QM2_CFG_COMMON_AUDIOSPECDATA, m_audio.data);
    case QM2_CFG_COMMON_VIDEOSPECDATA:
        // Video without codec data is not ready, whereas the audio data above is answered even
        // when empty.
        return m_video.data.empty() ? QM2_ERR_NOT_READY : query.answer(QM2_CFG_COMMON_VIDEOSPECDATA, m_video.data);
    case QM2_CFG_COMMON_FISHEYE_PARAM: return query.answer(QM2_CFG_COMMON_FISHEYE_PARAM, m_fisheye);
    case QM2_CFG_SPLITTER_IS_LIVE: return query.answer(QM2_CFG_SPLITTER_IS_LIVE, m_live);
    case QM2_CFG_SPLITER_LAST_ERROR: return query.answer(QM2_CFG_SPLITER_LAST_ERROR, _lLastErr);
    case QM2_CFG_SPLITTER_HTTP_STATUSCODE: return query.answer(QM2_CFG_SPLITTER_HTTP_STATUSCODE, _dwStatusCode);
    case QM2_CFG_SPLITER_STATUS_CODE: return query.answer(QM2_CFG_SPLITER_STATUS_CODE, GetStatusCode());
    case QM2_CFG_SPLITER_SERVER_ADDRESS: return answerWhenSet(query, QM2_CFG_SPLITER_SERVER_ADDRESS, m_serverAddress);
    case QM2_CFG_SPLITER_REDIRECT_URL: return answerWhenSet(query, QM2_CFG_SPLITER_REDIRECT_URL, m_redirectUrl);
    case QM2_CFG_SPLITER_KEY_FRAME_TABLE:
        return m_keyFrameTable ? query.answer(QM2_CFG_SPLITER_KEY_FRAME_TABLE, *m_keyFrameTable) : QM2_ERR_UNKOWN;
    // The metadata belongs to the parser; with no parser yet the query succeeds without an answer.
    case QM2_CFG_SPLITER_METADATA: return m_parser ? m_parser->GetConfig(query) : QM2_OK;
    case QM2_CFG_COMMON_BENCHMARK:
        // Written straight into the caller's struct, of which only these two fields are touched.
        query.out(QM2_CFG_COMMON_BENCHMARK).audioRead = totalTiming(m_benchmark, kAudioReadTiming);
        query.out(QM2_CFG_COMMON_BENCHMARK).videoRead = totalTiming(m_benchmark, kVideoReadTiming);
        return QM2_OK;
    // Accepted without an answer. Without these cases the keys would fall through the chain and
    // come back as an error.
    case QM2_CFG_SPLITER_VIDEO_BUFFER_HINT:
    case QM2_CFG_SPLITER_CONTAINER_FLAGS: return QM2_OK;
    default: return answerBufferQuery(query);
    }
}

QM2Result IBaseSource::answerBufferQuery(const QM2Query& query) {
    switch (query.id()) {
    case QM2_CFG_SPLITER_GETNEXTKEYTIME: {
        const auto key = m_frames.video.firstKeyFrame();
        return key == m_frames.video.end() ? QM2_ERR_NOT_READY
                                           : query.answer(QM2_CFG_SPLITER_GETNEXTKEYTIME, key->startMs);
    }
    case QM2_CFG_SPLITER_FIRST_VIDEO_TIME:
        return answerWhenKnown(query, QM2_CFG_SPLITER_FIRST_VIDEO_TIME, m_frames.video.firstTime());
    case QM2_CFG_SPLITTER_GET_NEXT_TEXTFRAMEPOS:
        return answerWhenKnown(query, QM2_CFG_SPLITTER_GET_NEXT_TEXTFRAMEPOS, m_frames.text.firstTime());
    case QM2_CFG_SPLITER_BUFFERED_SPAN: return query.answer(QM2_CFG_SPLITER_BUFFERED_SPAN, bufferedSpan());
    case QM2_CFG_SPLITER_FIRST_BUFFERED_TIME:
        return query.answer(QM2_CFG_SPLITER_FIRST_BUFFERED_TIME, firstBufferedTime());
    default: return answerStatistics(query);
    }
}

QM2Result IBaseSource::answerStatistics(const QM2Query& query) {
    const Statistics& statistics = m_statistics;
    // A rate of 0 means that none is known yet, which answerWhenKnown turns into
    // QM2_ERR_NOT_READY. The unit is a thousandth of a frame per second: 25 frames per second are
    // 25000.
    const std::optional<std::uint32_t> milliFps =
        statistics.milliFps != 0 ? std::optional(statistics.milliFps) : std::nullopt;
    const auto liveDelayMs =
        static_cast<std::uint32_t>(m_live ? statistics.liveDelaySumMs / statistics.liveDelaySamples : 0);
    // The whole table is worked out for each query that gets here, though at most one figure is
    // used, so an entry should be cheap and change nothing.
    const std::pair<QM2Key<std::uint32_t>, std::optional<std::uint32_t>> figures[] = {
        {QM2_CFG_COMMON_DATA_COLLECT_IO_CONNECT, m_dwIOConnectCost},
        {QM2_CFG_COMMON_DATA_COLLECT_LIVE_DELAY, liveDelayMs},
        {QM2_CFG_COMMON_DATA_COLLECT_IO_TYPE, m_config.dataCollection ? ioTypeForStatistics() : 0},
        {QM2_CFG_COMMON_DATA_COLLECT_FLUSH_VIDEO_COUNT, statistics.flushCount},
        {QM2_CFG_COMMON_DATA_COLLECT_FLUSH_VIDEO_LENGTH, statistics.flushedMs},
        {QM2_CFG_COMMON_DATA_COLLECT_SOURCE_OPENED_COST, statistics._dwSourceOpenedCost},
        {QM2_CFG_SPLITER_MAXFPS, milliFps},
        {QM2_CFG_SPLITER_AVERAGE_FPS, milliFps},
        {QM2_CFG_SPLITER_TRANS_BITRATE, m_io ? m_io->bitrate() : 0},
        {QM2_CFG_REALTIME_BITRATE, statistics.transfer.bitsPerSecond(PlatGetTickCount())},
    };
    for (const auto& [key, figure] : figures) {
        if (key == query.id())
            return answerWhenKnown(query, key, figure);
    }
    return query.id() == QM2_CFG_TOTAL_READ_KIB ? query.answer(QM2_CFG_TOTAL_READ_KIB, totalReadKiB())
                                                : QM2_ERR_SPLITER_NO_SOURCE;
}

// The first source with something to say wins. An HTTP code such as 404 is returned even without a
// parser, while 200 counts as no complaint and lets the parser and then m_io speak.
std::uint32_t IBaseSource::GetStatusCode() const {
    if (_dwStatusCode != 0 && _dwStatusCode != kHttpOk)
        return _dwStatusCode;
    if (!m_parser)
        return QM2_ERR_NOT_INIT;
    if (m_parser->statusCode() != 0)
        return m_parser->statusCode();
    if (m_io)
        return static_cast<std::uint32_t>(m_io->statusCode());
    // These two types can run with a parser but no m_io, so its absence is no error for them.
    return m_type == st_HttpLive || m_type == st_RTPLiveView ? QM2_OK : QM2_ERR_NOT_INIT;
}

std::uint32_t IBaseSource::ioTypeForStatistics() const {
    // These numbers are what the statistics query yields, so they are fixed here apart from the
    // order of IoType.
    enum Reported : std::uint32_t { None = 0, Relay = 1, PeerToPeer = 2, Http = 4, CloudRecording = 5, Other = 100 };
    switch (m_ioType) {
    case IoType::None: return None;
    case IoType::StreamBuf: return Relay;
    case IoType::RtpLive: return PeerToPeer;
    case IoType::Http: return m_type == st_RecordView || m_type == st_DrmRecordView ? CloudRecording : Http;
    default: return Other;
    }
}

// While both tracks still come, the shorter one limits playback; once both have run out, the
// longer one tells what is left. With 2000 ms of audio and 5000 ms of video that is 2000 at first,
// 5000 when only the audio or both have run out, and 2000 when only the video has. No parser
// counts as both having run out.
std::uint32_t IBaseSource::bufferedSpan() const {
    const bool audioEnded = !m_parser || m_parser->audioRanOut();
    const bool videoEnded = !m_parser || m_parser->videoRanOut();
    const auto spans = buffered(true);
    if (audioEnded != videoEnded)
        return audioEnded ? spans.video : spans.audio;
    return audioEnded ? std::max(spans.audio, spans.video) : std::min(spans.audio, spans.video);
}

std::uint32_t IBaseSource::firstBufferedTime() const {
    const auto firstOf = [](const FrameArray& array, bool ended) {
        // A track that has ended needs two frames to count, a running one needs one. If the audio
        // has ended with a single frame at 8000 and the video goes on from 8200, the answer is
        // 8200. The minimum works only while QM2_TIME_UNKNOWN is greater than any real time.
        return array.frameCount() >= (ended ? 2U : 1U) ? *array.firstTime() : QM2_TIME_UNKNOWN;
    };
    return std::min(firstOf(m_frames.audio, !m_parser || m_parser->audioEnded()),
                    firstOf(m_frames.video, !m_parser || m_parser->videoEnded()));
}

} // namespace intake
