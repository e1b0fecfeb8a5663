#include "CQM3CaptureSink.h"

#include "engine/platform/PlatLog.h"

namespace {

constexpr uint32_t kMinSpanMs = 50;
constexpr uint32_t kMaxSpanMs = 500;
constexpr uint32_t kAmrInterleaveMs = 200;

} // namespace

QM2Result CQM3CaptureSink::Create(const std::string& url) {
    Clear();
    QM2Result result = CreateMediaInputStream(url);
    if (result == QM2_OK && m_clip.bHasVideo)
        result = m_videoRecorder.emplace().Init(&*m_stream);
    if (result == QM2_OK && m_clip.bHasAudio)
        result = CreateAudioRecorder();
    if (result != QM2_OK || !(m_audioRecorder || m_videoRecorder))
        Clear();
    return result;
}

QM2Result CQM3CaptureSink::Close() {
    m_clip = {};
    m_audio = {};
    m_video = {};
    m_hub = nullptr;
    return Clear();
}

/// Answers how the muxer finished.
QM2Result CQM3CaptureSink::Clear() {
    m_audioRecorder.reset();
    m_videoRecorder.reset();
    const QM2Result result = m_stream ? m_stream->Close() : QM2_OK;
    m_stream.reset();
    return result;
}

QM2Result CQM3CaptureSink::CreateMediaInputStream(const std::string& url) {
    CQM3MediaInputStream& stream = m_stream.emplace();
    stream.SetConfig({QM2_CFG_MODULEHUB_HDL, m_hub});
    stream.SetClipInfo(m_clip);
    if (m_clip.bHasAudio && stream.SetAudioInfo(m_audio) != QM2_OK)
        return QM2_ERR_UNKOWN;
    if (m_clip.bHasVideo)
        stream.SetVideoInfo(m_video); // kept for the muxer, though the answer is that there is none yet
    if (m_frameCallback)
        stream.SetFrameCallback(m_frameCallback);

    PlatLogPrint("CQM3CaptureSink::CreateMediaInputStream Create");
    if (const QM2Result result = stream.Create(url); result != QM2_OK)
        return result;
    PlatLogPrint("CQM3CaptureSink::CreateMediaInputStream Set Audio Span: %u", m_spanMs);
    stream.SetConfig({QM2_CFG_RECORDER_AUDIO_FRAME_TIMESPAN, m_spanMs});
    return QM2_OK;
}

QM2Result CQM3CaptureSink::CreateAudioRecorder() {
    CQM3AudioRecorder& recorder = m_audioRecorder.emplace(*m_stream);
    recorder.SetConfig({QM2_CFG_RECORDER_AUDIO_OUTPUT_ECHO, m_echoOutput});
    recorder.SetConfig({QM2_CFG_RECORDER_AUDIO_BOOST_MULTIPLE, m_boost});
    return recorder.Init(m_spanMs);
}

QM2Result CQM3CaptureSink::SetClipInfo(const QM2ClipInfo& info) {
    m_clip = info;
    return m_stream ? m_stream->SetClipInfo(info) : QM2_OK;
}

QM2Result CQM3CaptureSink::SetAudioInfo(const QM2AudioInfo& info) {
    m_audio = info;
    if (!m_stream)
        return QM2_ERR_NOT_READY;
    const QM2Result result = m_stream->SetAudioInfo(info);
    if (info.dwAudioType == fourcc::kAmrNb)
        m_stream->SetConfig({QM2_CFG_MUXER_INTERLEAVE_TIME, kAmrInterleaveMs});
    return result;
}

QM2Result CQM3CaptureSink::SetVideoInfo(const QM2VideoInfo& info) {
    m_video = info;
    return m_stream ? m_stream->SetVideoInfo(info) : QM2_ERR_NOT_READY;
}

QM2Result CQM3CaptureSink::SetFrameCallback(QM2FrameCallback callback) {
    if (!callback)
        return QM2_ERR_INVALID_PARAM;
    m_frameCallback = std::move(callback);
    return QM2_OK;
}

QM2Result CQM3CaptureSink::drive(QM2Result (CQM3VideoRecorder::*video)(), QM2Result (CQM3AudioRecorder::*audio)()) {
    if (!m_stream || !(m_videoRecorder || m_audioRecorder))
        return QM2_ERR_NOT_READY;
    QM2Result result = m_videoRecorder ? std::invoke(video, *m_videoRecorder) : QM2_OK;
    if (m_audioRecorder)
        result = std::invoke(audio, *m_audioRecorder);
    return result;
}

QM2Result CQM3CaptureSink::SetConfig(const QM2Setting& setting) {
    if (setting.take(QM2_CFG_RECORDER_AUDIO_OUTPUT_ECHO, m_echoOutput) ||
        setting.take(QM2_CFG_RECORDER_AUDIO_BOOST_MULTIPLE, m_boost)) {
        if (m_audioRecorder)
            m_audioRecorder->SetConfig(setting);
        return QM2_OK;
    }
    switch (setting.id()) {
    case QM2_CFG_MODULEHUB_HDL: m_hub = setting.get(QM2_CFG_MODULEHUB_HDL); return QM2_OK;
    case QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL:
        PlatLogSetLevel(setting.get(QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL));
        return QM2_OK;
    case QM2_CFG_RECORDER_AUDIO_FRAME_TIMESPAN:
        if (const uint32_t spanMs = setting.get(QM2_CFG_RECORDER_AUDIO_FRAME_TIMESPAN);
            spanMs >= kMinSpanMs && spanMs <= kMaxSpanMs)
            m_spanMs = spanMs;
        return QM2_OK;
    case QM2_CFG_COMMON_IOS_AUDIO_INTERRUPT:
    case QM2_CFG_RECORDER_ECHO_FRAME_DATA:
    case QM2_CFG_RECORDER_TIME_LIMIT:
    case QM2_CFG_RECORDER_PREVIEW: return QM2_OK;
    default: return QM2_ERR_UNSUPPORTED;
    }
}

QM2Result CQM3CaptureSink::GetConfig(const QM2Query& query) {
    switch (query.id()) {
    case QM2_CFG_GET_AUDIO_RECORD_SESSION_ID: // the sound server has no sessions
        return query.answer(QM2_CFG_GET_AUDIO_RECORD_SESSION_ID, 0);
    case QM2_CFG_RECORDER_AUDIO_LEVEL:
        return m_audioRecorder ? m_stream->GetConfig(query) : query.answer(QM2_CFG_RECORDER_AUDIO_LEVEL, 0);
    default: return QM2_ERR_UNSUPPORTED;
    }
}
