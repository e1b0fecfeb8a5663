#include "CQM3MediaInputStream.h"

#include "CaptureResult.h"
#include "MuxerType.h"
#include "engine/common/audio/Pcm.h"
#include "engine/platform/PlatLog.h"

#include <utility>

namespace {

constexpr QM2FourCC kInputStreamType = makeFourCC("mips");
constexpr uint32_t kImaAdpcmBlockBytes = 256;
/// A size limit has to leave the muxer this much.
constexpr uint32_t kSizeReserve = 2048;

} // namespace

CQM3MediaInputStream::~CQM3MediaInputStream() {
    Close();
}

QM2Result CQM3MediaInputStream::Create(const std::string& url) {
    release();
    if (!url.empty())
        PlatLogPrint("CQM3MediaInputStream::Create LoadMuxer res=0x%x", LoadMuxer(url));
    LoadEncoder();
    return QM2_OK;
}

QM2Result CQM3MediaInputStream::Close() {
    const QM2Result result = m_muxer ? m_muxer->Close() : QM2_OK;
    release();
    return result;
}

void CQM3MediaInputStream::release() {
    m_muxer.reset();
    m_encoder.reset();
    m_partialFrame.clear();
    m_owedMs = 0;
}

QM2Result CQM3MediaInputStream::LoadMuxer(const std::string& url) {
    const QM2FourCC named = muxerTypeOf(url), type = named != 0 ? named : m_clip.dwFileType;
    if (type == 0)
        return QM2_ERR_NOTSUPPORT_FILE;
    PlatLogPrint("CQM3MediaInputStream::LoadMuxer MuxerType=0x%x", type);
    QM2Result result = QM2_OK;
    m_muxer = modulehub::create<IQM2Muxer>(m_hub, fourcc::kMuxer, type, &result);
    if (!m_muxer)
        return result;
    if (result = m_muxer->Create(url); result != QM2_OK)
        PlatLogPrint("m_pMuxer->Create() error %u!", result);

    if (m_clip.dwFileType != 0)
        result = m_muxer->SetClipInfo(m_clip);
    if (m_clip.bHasVideo)
        m_muxer->SetVideoInfo(m_video);
    if (m_clip.bHasAudio)
        m_muxer->SetAudioInfo(m_audio);
    return result;
}

void CQM3MediaInputStream::LoadEncoder() {
    if (m_encoder || !m_clip.bHasAudio || m_inputCodec != fourcc::kPcm)
        return;
    QM2Result result = QM2_OK;
    m_encoder = modulehub::create<IQM2Encoder>(m_hub, fourcc::kEncoder, m_audio.dwAudioType, &result);
    if (!m_encoder)
        PlatLogPrint("CQM3MediaInputStream::LoadEncoder Failed res = %u, type %u ", result, m_audio.dwAudioType);
    else if (!configureEncoder())
        m_encoder.reset();
}

bool CQM3MediaInputStream::configureEncoder() {
    QM2AudioInfo encoded = m_audio;
    if (m_encoder->SetParam({QM2_CFG_CODEC_AUDIOINFO, m_audio}) != QM2_OK ||
        m_encoder->GetParam({QM2_CFG_CODEC_AUDIOINFO, encoded}) != QM2_OK)
        return false;
    if (m_muxer)
        m_muxer->SetAudioInfo(encoded);

    int32_t outputBytes = 0, inputBytes = 0;
    m_encoder->GetParam({QM2_CFG_CODEC_ENCODE_OUTPUT_SIZE, outputBytes});
    m_encoder->GetParam({QM2_CFG_CODEC_ENCODE_INPUT_SIZE, inputBytes});
    PlatLogPrint("CQM3MediaInputStream::LoadEncoder lMinOutBufSize:%d", outputBytes);
    PlatLogPrint("CQM3MediaInputStream::LoadEncoder lMinInBufSize:%d", inputBytes);
    const size_t bytesPerSecond = size_t{m_audio.dwChannel} * m_audio.dwBitsPerSample * m_audio.dwSamplingRate / 8;
    if (outputBytes <= 0 || inputBytes <= 0 || bytesPerSecond == 0)
        return false;
    m_encoded.resize(outputBytes);
    m_frameBytes = inputBytes;
    m_frameMs = 1000.0 * inputBytes / bytesPerSecond;
    return true;
}

QM2Result CQM3MediaInputStream::SetClipInfo(const QM2ClipInfo& info) {
    m_clip = info;
    return m_muxer ? m_muxer->SetClipInfo(m_clip) : QM2_OK;
}

QM2Result CQM3MediaInputStream::SetVideoInfo(const QM2VideoInfo& info) {
    m_video = info;
    if (m_video.fFrameRate == 0)
        m_video.fFrameRate = 1;
    return describeVideo();
}

QM2Result CQM3MediaInputStream::describeVideo() {
    return m_muxer ? m_muxer->SetVideoInfo(m_video) : QM2_ERR_NOT_INIT;
}

QM2Result CQM3MediaInputStream::SetAudioInfo(const QM2AudioInfo& info) {
    if (info.dwChannel == 0)
        return QM2_ERR_INVALID_PARAM;
    m_audio = info;
    if (m_audio.dwAudioType == fourcc::kImaAdpcm)
        m_audio.dwBlockAlign = kImaAdpcmBlockBytes;
    return m_muxer ? m_muxer->SetAudioInfo(m_audio) : QM2_OK;
}

QM2Result CQM3MediaInputStream::RecordAudioFrame(std::span<const uint8_t> pcm) {
    if (m_inputCodec != fourcc::kPcm || pcm.empty())
        return QM2_ERR_INVALID_PARAM;
    if (!m_encoder)
        return QM2_ERR_NOT_INIT;

    QM2Result result = QM2_OK;
    while (!pcm.empty() && result == QM2_OK) {
        const std::span piece = pcm.first(std::min(pcm.size(), m_frameBytes - m_partialFrame.size()));
        pcm = pcm.subspan(piece.size());
        if (piece.size() == m_frameBytes) {
            result = encodeFrame(piece);
            continue;
        }
        m_partialFrame.insert(m_partialFrame.end(), piece.begin(), piece.end());
        if (m_partialFrame.size() == m_frameBytes) {
            result = encodeFrame(m_partialFrame);
            m_partialFrame.clear();
        }
    }
    return result;
}

QM2Result CQM3MediaInputStream::encodeFrame(std::span<const uint8_t> pcm) {
    m_level = pcm::levelOf(pcm);
    size_t consumed = 0, produced = 0;
    if (const QM2Result result = m_encoder->EncodeFrame(pcm, consumed, m_encoded, produced); result != QM2_OK) {
        PlatLogPrint("encode error, code = %u", result);
        return result;
    }
    if (produced > m_encoded.size())
        return QM2_ERR_MEDIASTREAM_ENCODED_SIZE;
    const uint32_t durationMs = nextDurationMs();
    return produced > 0 ? writeFrame(std::span(m_encoded).first(produced), durationMs) : QM2_OK;
}

/// Whole milliseconds whose sum follows the real time of the sound.
uint32_t CQM3MediaInputStream::nextDurationMs() {
    const uint32_t durationMs = static_cast<uint32_t>(m_frameMs) + (m_owedMs >= 1 ? 1 : 0);
    m_owedMs += m_frameMs - durationMs;
    return durationMs;
}

QM2Result CQM3MediaInputStream::writeFrame(std::span<const uint8_t> frame, uint32_t durationMs) {
    if (m_frameCallback) {
        m_frameCallback(
            frame, {.dwFrameSize = static_cast<uint32_t>(frame.size()), .dwTimeSpan = durationMs, .bIsSync = true});
        return QM2_OK;
    }
    if (!m_muxer)
        return QM2_OK;
    if (const QM2Result result = m_muxer->WriteAudioFrame(frame, durationMs); result != QM2_OK)
        return result;
    uint64_t written = 0;
    const bool isFull = m_sizeLimit != kNoSizeLimit && GetWrittenSize(written) == QM2_OK && m_sizeLimit < kSizeReserve;
    return isFull ? QM2_ERR_MEDIASTREAM_SIZE_LIMIT : QM2_OK;
}

QM2Result CQM3MediaInputStream::GetWrittenSize(uint64_t& bytes) {
    return m_muxer ? m_muxer->GetWrittenSize(bytes) : QM2_ERR_NOT_INIT;
}

QM2Result CQM3MediaInputStream::QueryType(QM2FourCC& type) {
    return std::exchange(type, kInputStreamType) == kInputStreamType ? QM2_OK : QM2_ERR_TYPE_MISMATCH;
}

bool CQM3MediaInputStream::isForMuxer(QM2ConfigId id) const {
    return m_muxer && configFamily(id) == QM2ConfigFamily::Splitter;
}

QM2Result CQM3MediaInputStream::SetConfig(const QM2Setting& setting) {
    if (setting.take(QM2_CFG_COMMON_INPUT_CODEC, m_inputCodec) || setting.take(QM2_CFG_MODULEHUB_HDL, m_hub) ||
        setting.take(QM2_CFG_RECORDER_SIZE_LIMIT, m_sizeLimit))
        return QM2_OK;
    if (setting.take(QM2_CFG_CODEC_VIDEO_FRAME_RATE, m_video.fFrameRate) ||
        setting.take(QM2_CFG_CODEC_VIDEO_BITRATE, m_video.dwBitrate))
        return describeVideo();
    switch (setting.id()) {
    case QM2_CFG_COMMON_ENCODE_NOW: LoadEncoder(); return QM2_OK;
    case QM2_CFG_RECORDER_AUDIO_FRAME_TIMESPAN: return m_encoder ? m_encoder->SetParam(setting) : QM2_OK;
    default: return isForMuxer(setting.id()) ? m_muxer->SetConfig(setting) : QM2_ERR_UNSUPPORTED;
    }
}

QM2Result CQM3MediaInputStream::GetConfig(const QM2Query& query) {
    switch (query.id()) {
    case QM2_CFG_RECORDER_SIZE_LIMIT: return query.answer(QM2_CFG_RECORDER_SIZE_LIMIT, m_sizeLimit);
    case QM2_CFG_RECORDER_AUDIO_LEVEL: return query.answer(QM2_CFG_RECORDER_AUDIO_LEVEL, m_level);
    case QM2_CFG_MEDIASTREAM_CLIPINFO: return query.answer(QM2_CFG_MEDIASTREAM_CLIPINFO, m_clip);
    case QM2_CFG_MEDIASTREAM_AUDIOINFO: return query.answer(QM2_CFG_MEDIASTREAM_AUDIOINFO, m_audio);
    case QM2_CFG_MEDIASTREAM_MIN_AUDIO_BUFFER: {
        int32_t& bytes = query.out(QM2_CFG_MEDIASTREAM_MIN_AUDIO_BUFFER) = 0;
        return m_encoder ? m_encoder->GetParam({QM2_CFG_CODEC_ENCODE_INPUT_SIZE, bytes}) : QM2_OK;
    }
    default: return isForMuxer(query.id()) ? m_muxer->GetConfig(query) : QM2_ERR_UNSUPPORTED;
    }
}

QM2Result CQM3MediaInputStream::SetFrameCallback(QM2FrameCallback callback) {
    if (!callback)
        return QM2_ERR_INVALID_PARAM;
    m_frameCallback = std::move(callback);
    return QM2_OK;
}
