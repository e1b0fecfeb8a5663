/*
 * Adapts the AAC decoder library to the engine's decoder interface. `SetParam` gathers what is
 * known of the stream in `m_stream`, and `followStreamFormat` derives the output format from it.
 * The first `DecodeFrame` with enough input strips the stated header, looks for ADTS and opens the
 * decoder; from then on calls go straight to decoding. `DecodeFrame` needs at least one `SetParam`
 * before it.
 */
#include "CAACDecoder.h"

#include "SpecData.h"
#include "engine/platform/PlatLog.h"

using namespace aac;

namespace {

constexpr size_t kOutputUnit = 8;
/// It takes this many bytes to tell ADTS from raw frames.
constexpr size_t kSyncBytes = 2;

// A status not named here counts as success for the caller, though `DecodeFrame` still logs it
// unless it is `Ok`.
QM2Result resultOf(AacStatus status) {
    switch (status) {
    case AacStatus::OutputFull: return QM2_ERR_OUTPUT_TOO_SMALL;
    case AacStatus::Corrupt: return QM2_ERR_MEDIACODEC_BAD_STREAM;
    default: return QM2_OK;
    }
}

} // namespace

QM2Result CAACDecoder::DecodeFrame(std::span<const uint8_t> input, size_t& consumed, std::span<uint8_t> output,
                                   size_t& produced) {
    consumed = produced = 0;
    if (output.size() <= kOutputUnit)
        return QM2_ERR_INVALID_PARAM;
    if (!m_isConfigured)
        return QM2_ERR_NOT_READY;

    size_t headerBytes = 0;
    if (!m_decoder) {
        // Too little to decide on: nothing is consumed, so the caller can offer the same bytes
        // again with more behind them. With no stated header a single byte is still too few.
        if (input.size() < m_headerBytes + kSyncBytes)
            return input.data() ? QM2_OK : QM2_ERR_INVALID_PARAM;
        headerBytes = m_headerBytes;
        takeStreamHeader(input.first(headerBytes));
        input = input.subspan(headerBytes);
        if (mpeg4audio::startsWithAdts(input))
            m_stream.headerType = HeaderType::Adts;
        // If opening fails, `consumed` is still 0, so the header is not counted as taken.
        if (m_decoder = AacDecOpen(m_stream, m_format); !m_decoder)
            return QM2_ERR_NOT_INIT;
    }

    const auto timing = m_timing.measure();
    // The output is cut to a multiple of 8 bytes: of 1001 only 1000 are offered.
    const AacDecResult result =
        AacDecDecode(*m_decoder, input, output.first(output.size() / kOutputUnit * kOutputUnit));
    if (result.status != AacStatus::Ok)
        PlatLogPrint("[Err]AAC Dec %d, In %zu", static_cast<int>(result.status), input.size());
    if (resultOf(result.status) != QM2_OK)
        PlatLogPrint("=====AAC Decode CodecErr %d ", static_cast<int>(result.status));
    // Both counts are set for failures too, so the caller can move on by them. The header counts
    // only in the call that stripped it.
    consumed = headerBytes + result.used;
    produced = result.written;
    return resultOf(result.status);
}

QM2Result CAACDecoder::SetParam(const QM2Setting& setting) {
    m_isConfigured = true;
    switch (setting.id()) {
    case QM2_CFG_SPLITER_AUDIO_STREAM_PARAM:
        m_stream.headerType = static_cast<HeaderType>(setting.get(QM2_CFG_SPLITER_AUDIO_STREAM_PARAM).headerType);
        return QM2_OK;
    case QM2_CFG_COMMON_AUDIOSPECDATA: return takeSpecData(setting.get(QM2_CFG_COMMON_AUDIOSPECDATA));
    case QM2_CFG_PLAYER_MODE: return m_timing.setMode(setting);
    case QM2_CFG_CODEC_AUDIOINFO:
        takeStatedFormat(setting.get(QM2_CFG_CODEC_AUDIOINFO), m_stream.sampleRate, m_stream.channels);
        m_headerBytes = setting.get(QM2_CFG_CODEC_AUDIOINFO).dwHeaderLength;
        return QM2_OK;
    default: return QM2_ERR_INVALID_PARAM;
    }
}

QM2Result CAACDecoder::GetParam(const QM2Query& query) {
    if (!m_isConfigured)
        return QM2_ERR_INVALID_PARAM;
    // The rate is the stream's, but the channels are those put out: a stream of six is reported as
    // two.
    if (query.id() == QM2_CFG_CODEC_AUDIOINFO)
        return answerFormat(query, m_stream.sampleRate, m_format.channels);
    return query.id() == QM2_CFG_COMMON_BENCHMARK ? m_timing.answer(query) : QM2_ERR_UNSUPPORTED;
}

QM2Result CAACDecoder::Reset() {
    if (m_decoder)
        AacDecReset(*m_decoder);
    return QM2_OK;
}

QM2Result CAACDecoder::QueryType(QM2FourCC& codec) {
    codec = fourcc::kAac;
    return QM2_OK;
}

QM2Result CAACDecoder::takeSpecData(const QM2SpecData& spec) {
    if (spec.info.empty() && m_stream.headerType == HeaderType::Adif)
        return QM2_OK;
    if (spec.info.empty())
        PlatLogPrint("AVI:: start get aac info");
    // Without spec data the attached first frame is probed instead. The output format is then
    // updated whether or not either source was understood.
    const bool isUnderstood = spec.info.empty() ? AacProbeStream(spec.attachedFrame, m_stream) == ProbeResult::Ok
                                                : AacDecGetStreamInfo(spec.info, m_stream);
    followStreamFormat();
    return isUnderstood ? QM2_OK : QM2_ERR_NOT_INIT;
}

void CAACDecoder::takeStreamHeader(std::span<const uint8_t> header) {
    // Only a header of exactly this size is read as a record; one of another length is skipped,
    // and the format follows what the settings gave.
    if (header.size() == AacStreamInfo::kRecordBytes)
        readStreamInfoRecord(header, m_stream);
    if (!header.empty())
        followStreamFormat();
}

void CAACDecoder::followStreamFormat() {
    m_format = {.channels = m_stream.channels > 1 ? 2U : 1U, .sampleRate = m_stream.sampleRate};
}
