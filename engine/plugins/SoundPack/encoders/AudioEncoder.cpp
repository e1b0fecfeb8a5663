#include "AudioEncoder.h"

QM2Result AudioEncoder::EncodeFrameEx(std::span<const uint8_t>, size_t& consumed, std::span<uint8_t>, QM2FrameInfo&) {
    consumed = 0;
    return QM2_OK;
}

QM2Result AudioEncoder::SetParam(const QM2Setting& setting) {
    const bool isKnown = setting.take(QM2_CFG_CODEC_AUDIOINFO, m_info) || setting.id() == QM2_CFG_CODEC_ENCODE_HINT;
    return isKnown ? QM2_OK : QM2_ERR_INVALID_PARAM;
}

QM2Result AudioEncoder::GetParam(const QM2Query& query) {
    switch (query.id()) {
    case QM2_CFG_CODEC_AUDIOINFO: return query.answer(QM2_CFG_CODEC_AUDIOINFO, m_info);
    case QM2_CFG_CODEC_ENCODE_INPUT_SIZE: return query.answer(QM2_CFG_CODEC_ENCODE_INPUT_SIZE, inputBytes());
    case QM2_CFG_CODEC_ENCODE_OUTPUT_SIZE: return query.answer(QM2_CFG_CODEC_ENCODE_OUTPUT_SIZE, outputBytes());
    case QM2_CFG_COMMON_BENCHMARK: return QM2_OK;
    default: return QM2_ERR_UNSUPPORTED;
    }
}

QM2Result AudioEncoder::Reset() {
    m_info = {};
    return QM2_OK;
}

QM2Result AudioEncoder::GetType(QM2FourCC& codec) {
    codec = m_info.dwAudioType;
    return QM2_OK;
}

size_t AudioEncoder::pcmBytesFor(uint32_t ms) const {
    return size_t{ms} * m_info.dwSamplingRate / 1000 * m_info.dwChannel * m_info.dwBitsPerSample / 8;
}
