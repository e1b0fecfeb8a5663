/*
 * Decodes G.726 by passing each input byte through `m_codec`, which returns two 16-bit samples for
 * its two 4-bit codes. The codec adapts as it goes, so its state runs on from call to call; `init`
 * sets it afresh only once, at the first accepted frame. The format kept by `SetParam` serves the
 * answers of `GetParam` and does not influence decoding.
 */
#include "CG726Decoder.h"

#include "SpecData.h"
#include "engine/platform/PlatLog.h"

#include <cstring>

CG726Decoder::~CG726Decoder() {
    PlatLogPrint("[%s] CG726Decoder::UnInit, out. ", kLogTag);
}

QM2Result CG726Decoder::DecodeFrame(std::span<const uint8_t> input, size_t& consumed, std::span<uint8_t> output,
                                    size_t& produced) {
    constexpr size_t kPcmBytesPerByte = 2 * sizeof(int16_t);
    consumed = produced = 0;
    // Checked before the codec is touched, so a refused frame can be offered again with a larger
    // buffer and still decode correctly. 160 bytes need 640 of output; 639 are refused.
    if (input.empty() || output.size() < input.size() * kPcmBytesPerByte)
        return QM2_ERR_INVALID_PARAM;

    if (!m_initialised)
        init();
    const auto timing = m_timing.measure();
    for (const uint8_t byte : input) {
        std::memcpy(&output[produced], m_codec.decode(byte).data(), kPcmBytesPerByte);
        produced += kPcmBytesPerByte;
    }
    consumed = input.size();
    PlatLogPrintVerbose("[%s] CG726Decoder::DecodeFrame, *plInSize = %zu, *plOutSize =%zu.", kLogTag, consumed,
                        produced);
    return QM2_OK;
}

// Only the 32 kbit/s rate of the recommendation is used.
void CG726Decoder::init() {
    // Appears only in the log line below; the codec is constructed without it.
    constexpr int kRateIndex32k = 2;
    PlatLogPrint("[%s] CG726Decoder::init in. ", kLogTag);
    m_codec = G726();
    PlatLogPrint("[%s] CG726Decoder::init, index = %d. ", kLogTag, kRateIndex32k);
    m_initialised = true;
    PlatLogPrint("[%s] CG726Decoder::Init, out ", kLogTag);
}

QM2Result CG726Decoder::SetParam(const QM2Setting& setting) {
    switch (setting.id()) {
    case QM2_CFG_COMMON_AUDIOSPECDATA:
        applySpecData(setting.get(QM2_CFG_COMMON_AUDIOSPECDATA), m_info, "CG726Decoder");
        return QM2_OK;
    case QM2_CFG_CODEC_AUDIOINFO:
        PlatLogPrint("[%s] CG726Decoder::SetParam QM2_CFG_CODEC_AUDIOINFO.", kLogTag);
        // Covers only the rate and the channel count, which is why the type is copied separately.
        // The log line after it shows the values as they now stand.
        takeStatedFormat(setting.get(QM2_CFG_CODEC_AUDIOINFO), m_info.dwSamplingRate, m_info.dwChannel);
        m_info.dwAudioType = setting.get(QM2_CFG_CODEC_AUDIOINFO).dwAudioType;
        PlatLogPrint("[%s] CG726Decoder::SetParam QM2_CFG_CODEC_AUDIOINFO dwSamplingRate=%u, dwChannel=%u.", kLogTag,
                     m_info.dwSamplingRate, m_info.dwChannel);
        return QM2_OK;
    case QM2_CFG_PLAYER_MODE: return m_timing.setMode(setting);
    case QM2_CFG_CODEC_VOLUME_BOOST_MULTIPLE: return QM2_OK;
    case QM2_CFG_CODEC_VOLUME_SET_AGAIN:
        // The two numbers are constants for the log; the setting changes nothing.
        PlatLogPrint("[%s] CG726Decoder::SetParam QM2_CFG_CODEC_VOLUME_SET_AGAIN mutex_thresh = %d, m_dwMutex_Num = %d",
                     kLogTag, 0, 100);
        return QM2_OK;
    default: return QM2_ERR_INVALID_PARAM;
    }
}

QM2Result CG726Decoder::GetParam(const QM2Query& query) {
    if (query.id() == QM2_CFG_CODEC_AUDIOINFO)
        return answerFormat(query, m_info.dwSamplingRate, m_info.dwChannel);
    return query.id() == QM2_CFG_COMMON_BENCHMARK ? m_timing.answer(query) : QM2_ERR_UNSUPPORTED;
}

QM2Result CG726Decoder::QueryType(QM2FourCC& codec) {
    PlatLogPrint("[%s] CG726Decoder::QueryType", kLogTag);
    // Always G.726, whatever type the audio information named.
    codec = fourcc::kG726;
    return QM2_OK;
}
