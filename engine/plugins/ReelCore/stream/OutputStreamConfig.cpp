// The configuration of CQM2MediaOutputStream: what it keeps, and whom it passes each id on to.
#include <algorithm>
#include <cmath>

#include "CQM2MediaOutputStream.h"
#include "engine/plugins/ReelCore/support/Timing.h"

namespace {

// Bits, so that one route can name several receivers. kReader is the video track's reader and
// kDecoder the audio track's decoder.
enum Target : unsigned { kNobody = 0, kSplitter = 1, kReader = 2, kDecoder = 4 };

/// Callers rely on these answers, "not handled" for ids that were handled included.
enum class Answer { Ok, Unhandled, TargetOrOk, TargetOrUnhandled };

// One row says who receives a setting and what the caller hears, and the two are independent:
// QM2_CFG_COMMON_FORWARD_FACTOR reaches the reader, yet the caller gets QM2_ERR_UNSUPPORTED.
struct Route {
    QM2ConfigId id;
    // A receiver that does not exist yet is skipped. With kNobody the setting is only kept, and it
    // may still reach a splitter through the lists replayed at the next open, as
    // QM2_CFG_HTTPHEADERS does.
    unsigned targets;
    // Ok and Unhandled are fixed answers whatever the receivers say. The two TargetOr answers pass
    // on a receiver's result and fall back on the second word when there is none.
    Answer answer;
};

// An id that is not listed goes to the splitter when it is of the splitter's family.
constexpr Route kRoutes[] = {
    {QM2_CFG_COMMON_SEEK_MODE, kSplitter | kReader, Answer::TargetOrOk},
    {QM2_CFG_COMMON_EQUALIZER, kDecoder, Answer::TargetOrUnhandled},
    {QM2_CFG_COMMON_EQUALIZER_ENABLE, kDecoder, Answer::TargetOrUnhandled},
    {QM2_CFG_COMMON_CLOCK, kSplitter | kReader, Answer::Ok},
    {QM2_CFG_COMMON_FORWARD_FACTOR, kReader, Answer::Unhandled},
    {QM2_CFG_COMMON_BENCHMARK_RESET, kReader, Answer::Unhandled},
    {QM2_CFG_COMMON_STB_MODEL, kNobody, Answer::Ok},
    {QM2_CFG_PLAYER_MODE, kSplitter | kReader | kDecoder, Answer::Unhandled},
    {QM2_CFG_PLAYER_DISABLE_OPTION, kSplitter, Answer::Unhandled},
    {QM2_CFG_PLAYER_OPEN_PARAM, kNobody, Answer::Ok},
    {QM2_CFG_MODULEHUB_HDL, kNobody, Answer::Ok},
    {QM2_CFG_PLAYER_CODEC_MODE, kNobody, Answer::Unhandled},
    {QM2_CFG_PLAYER_DISABLE_AV_SYNC, kSplitter, Answer::Ok},
    {QM2_CFG_MEDIASTREAM_OUTPUT_SIZE, kReader, Answer::TargetOrUnhandled},
    {QM2_CFG_MEDIASTREAM_DECODE_QUALITY, kReader, Answer::Unhandled},
    {QM2_CFG_MEDIASTREAM_DECODE_OPTION, kReader, Answer::Unhandled},
    {QM2_CFG_HWDECCAPMGR_CONFIG_FILE, kNobody, Answer::Ok},
    {QM2_CFG_MEDIASTREAM_PLAY_STATE, kReader, Answer::TargetOrUnhandled},
    {QM2_CFG_SPLITER_BUFFERING_CALLBACK, kNobody, Answer::Ok},
    {QM2_CFG_SPLITER_TEMP_PATH, kNobody, Answer::Ok},
    {QM2_CFG_SPLITER_STREAMING_OPTIONS, kNobody, Answer::Ok},
    {QM2_CFG_SPLITER_SKIP_TO_KEY_FRAME, kSplitter | kReader, Answer::TargetOrUnhandled},
    {QM2_CFG_SPLITER_HTTP_USER_AGENT, kNobody, Answer::Ok},
    {QM2_CFG_SPLITER_DTCPIP_PARAM, kNobody, Answer::Ok},
    {QM2_CFG_SPLITER_FILEFORMAT_PRESET, kNobody, Answer::Ok},
    {QM2_CFG_SPLITER_STREAMTYPE_PRESET, kNobody, Answer::Ok},
    {QM2_CFG_SPLITER_BLOCKSIZE, kNobody, Answer::Ok},
    {QM2_CFG_SPLITER_RECORD_CALLBACK, kSplitter, Answer::Ok},
    {QM2_CFG_SPLITTER_HIGHLIGHTS_TIMESPAN_LEVLE, kSplitter, Answer::TargetOrOk},
    {QM2_CFG_SPLITTER_UPDATE_TIMELINE_URL, kSplitter, Answer::Ok},
    {QM2_CFG_SPLITTER_EXTERNAL_BUF_STRUCT, kNobody, Answer::Ok},
    {QM2_CFG_SPLITTER_REQUEST_ID, kNobody, Answer::Ok},
    {QM2_CFG_SPLITTER_LIVE_NEED_BUFFER, kNobody, Answer::Unhandled},
    {QM2_CFG_SPLITTER_LIVE_DYNAMIC_BUFFER, kNobody, Answer::Unhandled},
    {QM2_CFG_SPLITTER_LIVE_MAX_DYNAMIC_BUF_LEN, kNobody, Answer::Unhandled},
    {QM2_CFG_SPLITTER_PLAYBACK_CACHE_PATH, kSplitter, Answer::Ok},
    {QM2_CFG_SPLITTER_PLAYBACK_CACHE_SIZE, kNobody, Answer::Unhandled},
    {QM2_CFG_SPLITTER_CLOUD_SECTION_ID, kSplitter, Answer::Ok},
    {QM2_CFG_SPLITTER_ENABLE_PRECISE_REQUEST, kNobody, Answer::Unhandled},
    {QM2_CFG_SPLITTER_ENABLE_PLAYBACK_CACHE, kNobody, Answer::Unhandled},
    {QM2_CFG_HTTPHEADERS, kNobody, Answer::Ok},
    {QM2_CFG_SPLITER_CALLBACK, kSplitter, Answer::Ok},
    {QM2_CFG_SPLITER_MAX_BUFFERTIME, kNobody, Answer::Ok},
    {QM2_CFG_MEDIAFILE_PLAYINGTIME, kNobody, Answer::Ok},
    {QM2_CFG_MEDIAFILE_INI_BUFFERTIME, kNobody, Answer::Ok},
    {QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, kSplitter | kReader | kDecoder, Answer::TargetOrOk},
    {QM2_CFG_MEDIAFILE_BITRATE_FPS_COUNT, kSplitter, Answer::TargetOrOk},
    {QM2_CFG_SPLITER_P2P_DISUSE_TURN, kSplitter, Answer::TargetOrOk},
    {QM2_CFG_DISPLAY_PARAM, kReader, Answer::Unhandled},
    {QM2_CFG_DISPLAY_STATUS, kReader, Answer::Ok},
    {QM2_CFG_DISPLAY_3D, kReader, Answer::TargetOrUnhandled},
    {QM2_CFG_DISPLAY_OPENGLES_SUPPORT, kReader, Answer::Unhandled},
    {QM2_CFG_DISPLAY_FISHEYE_MODE, kReader, Answer::Unhandled},
    {QM2_CFG_DISPLAY_OPENGL_FULLVIEW, kReader, Answer::Unhandled},
    {QM2_CFG_DISPLAY_FE_BASE_ANIMATION, kReader, Answer::Unhandled},
    {QM2_CFG_DISPLAY_FE_BG_STAR, kReader, Answer::Unhandled},
    {QM2_CFG_DISPLAY_FE_BG_CLOUD, kReader, Answer::Unhandled},
    {QM2_CFG_CODEC_DEBLOCKING, kReader, Answer::TargetOrOk},
    {QM2_CFG_CODEC_SKIP_MODE, kReader, Answer::TargetOrUnhandled},
    {QM2_CFG_CODEC_START, kReader, Answer::TargetOrUnhandled},
    {QM2_CFG_CODEC_VOLUME_BOOST_MULTIPLE, kDecoder, Answer::TargetOrOk},
    {QM2_CFG_CODEC_VOLUME_SET_AGAIN, kDecoder, Answer::Ok},
};

// What every splitter is given before its Open; the log level first, so that it covers the rest.
constexpr QM2ConfigId kSourceSettings[] = {
    QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL,
    QM2_CFG_COMMON_DATA_COLLECTION,
    QM2_CFG_SPLITER_P2P_DISUSE_TURN,
    QM2_CFG_MEDIAFILE_BITRATE_FPS_COUNT,
    QM2_CFG_SPLITTER_HIGHLIGHTS_TIMESPAN_LEVLE,
    QM2_CFG_PLAYER_DISABLE_AV_SYNC,
    QM2_CFG_COMMON_STB_MODEL,
    QM2_CFG_SPLITTER_LIVE_NEED_BUFFER,
    QM2_CFG_SPLITTER_LIVE_DYNAMIC_BUFFER,
    QM2_CFG_SPLITTER_LIVE_MAX_DYNAMIC_BUF_LEN,
    QM2_CFG_SPLITTER_PLAYBACK_CACHE_PATH,
    QM2_CFG_SPLITTER_CLOUD_SECTION_ID,
    QM2_CFG_SPLITTER_PLAYBACK_CACHE_SIZE,
    QM2_CFG_SPLITTER_ENABLE_PLAYBACK_CACHE,
    QM2_CFG_SPLITTER_ENABLE_PRECISE_REQUEST,
    QM2_CFG_SPLITTER_EXTERNAL_BUF_STRUCT,
    QM2_CFG_MODULEHUB_HDL,
    QM2_CFG_SPLITER_CALLBACK,
    QM2_CFG_SPLITER_RECORD_CALLBACK,
    QM2_CFG_COMMON_CLOCK,
    QM2_CFG_SPLITER_FILEFORMAT_PRESET,
    QM2_CFG_SPLITER_STREAMTYPE_PRESET,
    QM2_CFG_SPLITER_BLOCKSIZE,
    QM2_CFG_SPLITTER_IPCAMERA_TIMELINE,
    QM2_CFG_SPLITTER_PRESET_CONFIG,
    QM2_CFG_SPLITTER_HTTPS_CERT_FILE,
    QM2_CFG_MEDIAFILE_INI_BUFFERTIME,
    QM2_CFG_SPLITER_MAX_BUFFERTIME,
    QM2_CFG_MEDIAFILE_PLAYINGTIME,
    QM2_CFG_SPLITER_CONN_TIMEOUT,
    QM2_CFG_SPLITER_RECV_TIMEOUT,
    QM2_CFG_SPLITER_RECONNECT_COUNT,
    QM2_CFG_SPLITTER_REQUEST_ID,
};

// This list and the next two are alternatives: configureSplitter replays exactly one of them,
// after kSourceSettings.
constexpr QM2ConfigId kHttpSettings[] = {QM2_CFG_HTTPHEADERS};
constexpr QM2ConfigId kDirectSettings[] = {QM2_CFG_HDCP_IPADDR, QM2_CFG_HDCP_PORT, QM2_CFG_RTP_PARAMS};
// Used when the URL class maps to the streaming splitter and does not use HTTP, since HTTP is
// tested first.
constexpr QM2ConfigId kStreamingSettings[] = {
    QM2_CFG_SPLITER_PROXY_HOST,       QM2_CFG_SPLITER_PROXY_PORT,         QM2_CFG_SPLITER_NETWORK_PARAM,
    QM2_CFG_SPLITER_CREDENTIALS,      QM2_CFG_SPLITER_PORT_RANGE,         QM2_CFG_SPLITER_USER_AGENT_PROFILE,
    QM2_CFG_SPLITER_STREAMING_EXTRAS, QM2_CFG_SET_STRM_ADDITIONAL_CONFIG, QM2_CFG_SPLITER_STREAMING_OPTIONS,
};

// Outside its family, the splitter answers these.
constexpr QM2ConfigId kSplitterQueries[] = {
    QM2_CFG_COMMON_AUDIOSPECDATA,
    QM2_CFG_COMMON_VIDEOSPECDATA,
    QM2_CFG_COMMON_FISHEYE_PARAM,
    QM2_CFG_COMMON_DATA_COLLECT_IO_CONNECT,
    QM2_CFG_COMMON_DATA_COLLECT_LIVE_DELAY,
    QM2_CFG_COMMON_DATA_COLLECT_IO_TYPE,
    QM2_CFG_COMMON_DATA_COLLECT_FLUSH_VIDEO_COUNT,
    QM2_CFG_COMMON_DATA_COLLECT_FLUSH_VIDEO_LENGTH,
    QM2_CFG_COMMON_DATA_COLLECT_LOST_VIDEO_COUNT,
    QM2_CFG_COMMON_DATA_COLLECT_LOST_VIDEO_LENGTH,
    QM2_CFG_COMMON_DATA_COLLECT_SOURCE_OPENED_COST,
    QM2_CFG_COMMON_DATA_COLLECT_TIMELINE_URL,
    QM2_CFG_REALTIME_BITRATE,
    QM2_CFG_TOTAL_READ_KIB,
};

Route routeOf(QM2ConfigId id) {
    const auto* route = std::ranges::find(kRoutes, id, &Route::id);
    if (route != std::end(kRoutes))
        return *route;
    // An unlisted id outside the splitter's family has no receiver, so SetConfig keeps it and
    // answers QM2_ERR_UNSUPPORTED. One within the family gets the splitter's own answer if a
    // splitter exists.
    return {id, configFamily(id) == QM2ConfigFamily::Splitter ? kSplitter : kNobody, Answer::TargetOrUnhandled};
}

/// Some ids are kept and passed on in another form than they arrive in.
QM2Setting normalised(const QM2Setting& setting) {
    switch (setting.id()) {
    case QM2_CFG_SPLITTER_MP4_MUX_HANDLE:
        // The handle is kept under the record callback's id. It therefore takes that id's route
        // and is replayed with it at the next open; nothing is kept under the id it came in with.
        return {QM2_CFG_SPLITER_RECORD_CALLBACK, setting.get(QM2_CFG_SPLITTER_MP4_MUX_HANDLE)};
    case QM2_CFG_COMMON_FORWARD_FACTOR:
        // Only the size of the factor counts from here on: -2 is kept and passed on as 2.
        return {QM2_CFG_COMMON_FORWARD_FACTOR, std::abs(setting.get(QM2_CFG_COMMON_FORWARD_FACTOR))};
    default: return setting;
    }
}

} // namespace

// The values in force until SetConfig replaces them. m_settings is declared before m_source, which
// is given a reference to it, so that order of the members has to stay.
CQM2MediaOutputStream::CQM2MediaOutputStream()
    : m_settings{
          {QM2_CFG_PLAYER_CODEC_MODE, true},           {QM2_CFG_MEDIASTREAM_FOR_PLAYBACK, true},
          {QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, 0},       {QM2_CFG_SPLITTER_LIVE_MAX_DYNAMIC_BUF_LEN, 3000},
          {QM2_CFG_SPLITTER_PLAYBACK_CACHE_SIZE, 500}, {QM2_CFG_SPLITER_CONN_TIMEOUT, 15'000},
          {QM2_CFG_SPLITER_RECV_TIMEOUT, 30'000},      {QM2_CFG_CODEC_VOLUME_BOOST_MULTIPLE, 1.0F},
      } {}

// Has to run between createSplitter and the splitter's open call: before the first there is
// nothing to configure, and after the second the settings come too late for the opening itself.
void CQM2MediaOutputStream::configureSplitter(UrlClass urlClass) {
    // The open parameter has no receiver in kRoutes; its source option reaches the splitter only
    // here, ahead of the replayed settings.
    const QM2OpenParam open = m_settings.value(QM2_CFG_PLAYER_OPEN_PARAM);
    if (!open.sourceOption.empty())
        m_source.SetConfig({QM2_CFG_SPLITER_SOURCE_OPTION, open.sourceOption});
    replayIntoSplitter(kSourceSettings);
    // Sent only when it differs from the constructor's default of true.
    if (!m_settings.value(QM2_CFG_MEDIASTREAM_FOR_PLAYBACK)) {
        m_source.SetConfig({QM2_CFG_MEDIASTREAM_FOR_PLAYBACK, false});
    }
    if (usesHttp(urlClass)) {
        replayIntoSplitter(kHttpSettings);
    } else if (splitterSubtype(urlClass) == fourcc::kStreamingSplitter) {
        replayIntoSplitter(kStreamingSettings);
    } else {
        replayIntoSplitter(kDirectSettings);
    }
}

void CQM2MediaOutputStream::replayIntoSplitter(std::span<const QM2ConfigId> ids) {
    // The splitter's answers are dropped, so a setting it does not know cannot make the open fail.
    m_settings.replay(ids, [this](const QM2Setting& setting) { m_source.SetConfig(setting); });
}

QM2Result CQM2MediaOutputStream::SetConfig(const QM2Setting& given) {
    // Done before anything else, so that the store, the route and the receivers all see the same
    // id and value.
    const QM2Setting setting = normalised(given);
    // Kept whether or not anyone can take it now. This is what lets a setting given before the
    // open reach a splitter created later.
    m_settings.keep(setting);
    // m_benchmark holds the audio timings. The video timings are the reader's, which gets the same
    // id through its route.
    if (setting.id() == QM2_CFG_COMMON_BENCHMARK_RESET)
        m_benchmark.Reset();
    // A command rather than a value, and not in kRoutes. After the reset it goes on through the
    // fallback route like any unlisted id.
    if (setting.id() == QM2_CFG_MEDIAFILE_RESETVDECODE) {
        const std::lock_guard lock(m_decoderLock);
        if (m_video.reader())
            m_video.reader()->Reset();
    }

    const Route route = routeOf(setting.id());
    const bool okByDefault = route.answer == Answer::Ok || route.answer == Answer::TargetOrOk;
    const QM2Result byDefault = okByDefault ? QM2_OK : QM2_ERR_UNSUPPORTED;
    const QM2Result result = forward(setting, route.targets, byDefault);
    // The fixed answers discard what forward returned: QM2_CFG_DISPLAY_STATUS gives QM2_OK even if
    // the reader fails, and QM2_CFG_DISPLAY_PARAM gives QM2_ERR_UNSUPPORTED even if it succeeds.
    return route.answer == Answer::Ok || route.answer == Answer::Unhandled ? byDefault : result;
}

// Where several take a setting, the splitter's answer counts.
QM2Result CQM2MediaOutputStream::forward(const QM2Setting& setting, unsigned targets, QM2Result withoutTarget) {
    // Each receiver that exists overwrites the result, in the order decoder, reader, splitter. For
    // the log level, which goes to all three, the reader's answer therefore counts only while
    // there is no splitter.
    QM2Result result = withoutTarget;
    if (targets & (kReader | kDecoder)) {
        // Taken only when a track is addressed and released before the splitter is called, so a
        // setting for the splitter alone does not wait for this lock.
        const std::lock_guard lock(m_decoderLock);
        if ((targets & kDecoder) && m_audio.decoder())
            result = m_audio.decoder()->SetParam(setting);
        if ((targets & kReader) && m_video.reader())
            result = m_video.reader()->SetConfig(setting);
    }
    if ((targets & kSplitter) && m_source.splitter())
        result = m_source.SetConfig(setting);
    return result;
}

QM2Result CQM2MediaOutputStream::GetConfig(const QM2Query& query) {
    // Family comes first, so an id of the splitter's family never reaches the cases below, even if
    // one were added there.
    if (configFamily(query.id()) == QM2ConfigFamily::Splitter)
        return askSplitter(query);
    if (std::ranges::count(kSplitterQueries, query.id()) > 0) {
        // The value is filled in although the result says unsupported, so the result does not show
        // whether there was an answer. The open parameter below is handled the same way.
        m_source.GetConfig(query);
        return QM2_ERR_UNSUPPORTED;
    }
    switch (query.id()) {
    case QM2_CFG_MEDIASTREAM_DECODED: return query.answer(QM2_CFG_MEDIASTREAM_DECODED, true);
    // This flag and the subtype below are atomic because they are read here without the decoder
    // lock.
    case QM2_CFG_MEDIASTREAM_OPENED: return query.answer(QM2_CFG_MEDIASTREAM_OPENED, m_bOpened);
    case QM2_CFG_MEDIASTREAM_SPLITER_SUBTYPE:
        return query.answer(QM2_CFG_MEDIASTREAM_SPLITER_SUBTYPE, m_dwSpliterSubType);
    // Includes the missing tracks that LoadDecoder noted, which it does not report through its own
    // result.
    case QM2_CFG_MEDIASTREAM_CODECERRSET: return query.answer(QM2_CFG_MEDIASTREAM_CODECERRSET, m_source.codecErrors());
    case QM2_CFG_PLAYER_OPEN_PARAM:
        query.answer(QM2_CFG_PLAYER_OPEN_PARAM, m_settings.value(QM2_CFG_PLAYER_OPEN_PARAM));
        return QM2_ERR_UNSUPPORTED;
    default: return askDecoders(query);
    }
}

QM2Result CQM2MediaOutputStream::askSplitter(const QM2Query& query) {
    // The two type queries are answered from the splitter's track info. If that call fails,
    // control falls through to the plain GetConfig at the end, as for every other id.
    if (QM2VideoInfo video;
        query.id() == QM2_CFG_SPLITER_VIDEO_TYPE && m_source.call(&IQM2Spliter::GetVideoInfo, video) == QM2_OK) {
        return query.answer(QM2_CFG_SPLITER_VIDEO_TYPE, video.dwVideoType);
    }
    if (QM2AudioInfo audio;
        query.id() == QM2_CFG_SPLITER_AUDIO_TYPE && m_source.call(&IQM2Spliter::GetAudioInfo, audio) == QM2_OK) {
        return query.answer(QM2_CFG_SPLITER_AUDIO_TYPE, audio.dwAudioType);
    }
    return m_source.GetConfig(query);
}

QM2Result CQM2MediaOutputStream::askDecoders(const QM2Query& query) {
    const std::lock_guard lock(m_decoderLock);
    IQM2Decoder* decoder = m_audio.decoder();
    switch (query.id()) {
    // Answers with what the video track is using, which may differ from the mode kept by
    // SetConfig.
    case QM2_CFG_PLAYER_CODEC_MODE: return query.answer(QM2_CFG_PLAYER_CODEC_MODE, m_video.usesHardware());
    case QM2_CFG_COMMON_EQUALIZER:
    case QM2_CFG_COMMON_EQUALIZER_BANDS:
    case QM2_CFG_COMMON_EQUALIZER_ENABLE: return decoder ? decoder->GetParam(query) : QM2_ERR_UNSUPPORTED;
    case QM2_CFG_MEDIASTREAM_MIN_AUDIO_BUFFER: {
        // The reference is bound to the caller's own variable, so the decoder writes straight into
        // it under its own id for this value. Set to -1 first, it reads as -1 when there is no
        // audio decoder.
        int32_t& bytes = query.out(QM2_CFG_MEDIASTREAM_MIN_AUDIO_BUFFER) = -1;
        return decoder ? decoder->GetParam({QM2_CFG_CODEC_MIN_PCM_BUFFER, bytes}) : QM2_ERR_UNSUPPORTED;
    }
    case QM2_CFG_MEDIASTREAM_VIDEO_BUFFER_SIZE:
        // One and a half bytes per pixel, as in 4:2:0 pictures: 1920 by 1080 gives 3110400.
        // Multiplying before dividing keeps the half.
        return query.answer(QM2_CFG_MEDIASTREAM_VIDEO_BUFFER_SIZE,
                            m_video.info().dwPicWidth * m_video.info().dwPicHeight * 3 / 2);
    case QM2_CFG_MEDIASTREAM_TEXT_BUFFER_SIZE:
        // The size that loadText got from the splitter, so it needs a load of a clip with text
        // first.
        return query.answer(QM2_CFG_MEDIASTREAM_TEXT_BUFFER_SIZE, m_textFrameSize);
    case QM2_CFG_MEDIASTREAM_URL: query.answer(QM2_CFG_MEDIASTREAM_URL, m_url); break;
    case QM2_CFG_COMMON_BENCHMARK: fillStatistics(query.out(QM2_CFG_COMMON_BENCHMARK)); break;
    case QM2_CFG_COMMON_TIMING_AUDIO_READ:
        query.answer(QM2_CFG_COMMON_TIMING_AUDIO_READ, totalTiming(m_benchmark, kTimingAudioRead));
        break;
    case QM2_CFG_COMMON_TIMING_AUDIO_DECODE:
        query.answer(QM2_CFG_COMMON_TIMING_AUDIO_DECODE, totalTiming(m_benchmark, kTimingAudioDecode));
        break;
    default: return askReader(query);
    }
    // Reached by the cases that break: their value has been written, but the caller is still told
    // unsupported.
    return QM2_ERR_UNSUPPORTED;
}

// Must be called with the decoder lock held, as askDecoders does, since it uses the video reader.
// The groups below differ only in whether the reader's result is returned or replaced.
QM2Result CQM2MediaOutputStream::askReader(const QM2Query& query) {
    const auto ask = [&] { return m_video.reader() ? m_video.reader()->GetConfig(query) : QM2_ERR_UNSUPPORTED; };
    switch (query.id()) {
    case QM2_CFG_CODEC_SNAPSHOT:
    case QM2_CFG_CODEC_ANDROIDREADER_DRAWCALLBACK:
    case QM2_CFG_CODEC_VIDEO_POSITION:
    case QM2_CFG_CODEC_RESET_AFTER_SEEK:
    case QM2_CFG_CODEC_ORIGINAL_SNAPSHOT:
    case QM2_CFG_CODEC_ALIGNED_SIZE: return ask();
    case QM2_CFG_COMMON_SHARED_MEMORY:
    case QM2_CFG_COMMON_DATA_COLLECT_DATA_ERROR_LIST:
    case QM2_CFG_MEDIASTREAM_FRAMEINFO:
    // QM2_OK even without a reader, in which case nothing has been written to the caller's value.
    case QM2_CFG_CODEC_ALIGNINFO: ask(); return QM2_OK;
    case QM2_CFG_COMMON_TIMING_VIDEO_READ:
    case QM2_CFG_COMMON_TIMING_VIDEO_DECODE:
    case QM2_CFG_PLAYER_ASPECT_RATIO:
    case QM2_CFG_MEDIASTREAM_DECODER_DELAY:
    case QM2_CFG_CODEC_VIDEOINFO:
    case QM2_CFG_CODEC_SOURCE_STABLE:
    case QM2_CFG_CUSTOM_RENDER: ask(); return QM2_ERR_UNSUPPORTED;
    // An id not named above is not passed to the reader at all, so a new reader query has to be
    // added to one of the groups.
    default: return QM2_ERR_UNSUPPORTED;
    }
}

void CQM2MediaOutputStream::fillStatistics(QM2Statistics& statistics) {
    statistics.audioRead = totalTiming(m_benchmark, kTimingAudioRead);
    statistics.audioDecode = totalTiming(m_benchmark, kTimingAudioDecode);
    // The query is built on the field itself, so the reader fills it in place. The result is
    // ignored because askReader answers unsupported for both timings in any case; without a reader
    // the fields keep their earlier values.
    askReader({QM2_CFG_COMMON_TIMING_VIDEO_READ, statistics.videoRead});
    askReader({QM2_CFG_COMMON_TIMING_VIDEO_DECODE, statistics.videoDecode});
}
