/*
 * Decodes Opus packets with libopus and hands out the sound in pieces as large as the caller's
 * buffer. The first `DecodeFrame` has `Init` create the decoder from `m_info` and size `m_pcm`;
 * `decodePacket` fills that buffer and points `m_pending` at the new sound. Since `m_pending` is a
 * view, `m_pcm` must not be resized or overwritten while any of it is left.
 */
#include "COpusDecoder.h"

#include "engine/common/audio/OpusFormat.h"

#include <opus.h>

namespace {

constexpr size_t kLongestPacketMs = 300;

} // namespace

void COpusDecoder::Destroy::operator()(OpusDecoder* decoder) const {
    opus_decoder_destroy(decoder);
}

COpusDecoder::~COpusDecoder() {
    PlatLogPrint("COpusDecoder::UnInit, out. ");
}

QM2Result COpusDecoder::DecodeFrame(std::span<const uint8_t> input, size_t& consumed, std::span<uint8_t> output,
                                    size_t& produced) {
    consumed = produced = 0;
    if (!input.data() || output.empty())
        return QM2_ERR_INVALID_PARAM;
    // A failed `Init` leaves `m_decoder` empty, so the next call tries again with the settings of
    // that time.
    if (const QM2Result result = m_decoder ? QM2_OK : Init(); result != QM2_OK)
        return result;

    // A packet of 20 ms at 48000 Hz in stereo makes 3840 bytes. With room for 2000, the first call
    // consumes it and gives 2000; the second consumes nothing and gives 1840. The caller must then
    // offer its next packet again.
    if (m_pending.empty()) {
        decodePacket(input);
        consumed = input.size();
    }
    produced = std::min(m_pending.size(), output.size());
    std::ranges::copy(m_pending.first(produced), std::as_writable_bytes(output).begin());
    m_pending = m_pending.subspan(produced);
    return QM2_OK;
}

QM2Result COpusDecoder::Init() {
    if (!isOpusFormat(m_info, "CQM2OpusEncoder"))
        return QM2_ERR_INVALID_PARAM;
    m_channels = m_info.dwChannel;
    m_decoder.reset(opus_decoder_create(m_info.dwSamplingRate, m_info.dwChannel, nullptr));
    if (!m_decoder)
        return QM2_ERR_OPUS_CREATE;
    // At 48000 Hz in stereo this is 28800 values. An Opus packet lasts at most 120 ms, so it fits.
    m_pcm.resize(m_info.dwSamplingRate * kLongestPacketMs / 1000 * m_channels);
    PlatLogPrint("COpusDecoder::Init, out ");
    return QM2_OK;
}

void COpusDecoder::decodePacket(std::span<const uint8_t> packet) {
    // libopus counts samples per channel, both for the room it is given and in its result, hence
    // the division here and the multiplication below. On an error `m_pending` stays empty and the
    // call produces no sound.
    const int samples = opus_decode(m_decoder.get(), packet.data(), static_cast<opus_int32>(packet.size()),
                                    m_pcm.data(), static_cast<int>(m_pcm.size() / m_channels), 0);
    if (samples > 0)
        m_pending = std::as_bytes(std::span(m_pcm).first(samples * m_channels));
    else
        PlatLogPrint("COpusDecoder::DecodeFrame,error decoding frame: %s", opus_strerror(samples));
}

QM2Result COpusDecoder::SetParam(const QM2Setting& setting) {
    if (setting.id() == QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL)
        PlatLogSetLevel(setting.get(QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL));
    else if (setting.take(QM2_CFG_CODEC_AUDIOINFO, m_info))
        PlatLogPrint("=======m_audioInfo.dwSampleRate = %u ", m_info.dwSamplingRate);
    else
        return QM2_ERR_INVALID_PARAM;
    return QM2_OK;
}

QM2Result COpusDecoder::GetParam(const QM2Query& query) {
    return query.id() == QM2_CFG_COMMON_BENCHMARK ? QM2_OK : QM2_ERR_UNSUPPORTED;
}

QM2Result COpusDecoder::QueryType(QM2FourCC& codec) {
    codec = m_info.dwAudioType;
    return QM2_OK;
}
