/*
 * Turns each G.711 byte into one 16-bit sample through the shared expansion functions. `SetParam`
 * fills `m_info`, and `DecodeFrame` reads the law from it on every call, so a changed setting
 * applies from the next frame. No sample depends on an earlier one, so frames can be cut anywhere.
 */
#include "CG711Decoder.h"

#include "SpecData.h"
#include "engine/common/audio/G711.h"
#include "engine/platform/PlatLog.h"

#include <cstring>

CG711Decoder::~CG711Decoder() {
    m_initialised = false;
    PlatLogPrint("[%s] CG711Decoder::UnInit, out. ", kLogTag);
}

// G.711 needs no state of its own: the first frame only marks the decoder as in use.
void CG711Decoder::init() {
    PlatLogPrint("[%s] CG711Decoder::init in. ", kLogTag);
    m_initialised = true;
    PlatLogPrint("[%s] CG711Decoder::Init, out ", kLogTag);
}

QM2Result CG711Decoder::DecodeFrame(std::span<const uint8_t> input, size_t& consumed, std::span<uint8_t> output,
                                    size_t& produced) {
    consumed = produced = 0;
    const bool isALaw = m_info.dwAudioType == fourcc::kG711A;
    if (input.empty() || output.empty())
        return QM2_ERR_INVALID_PARAM;
    // Comes before the law is checked, so `initialised()` turns true even when the frame is then
    // refused.
    if (!m_initialised)
        init();
    if (!isALaw && m_info.dwAudioType != fourcc::kG711U)
        return QM2_ERR_INVALID_PARAM;

    // The smaller side decides: 200 bytes into 321 of output consume 160 and produce 320. An
    // output of one byte gives success with both counts 0.
    consumed = std::min(input.size(), output.size() / sizeof(int16_t));
    for (const uint8_t code : input.first(consumed)) {
        const int16_t sample = isALaw ? g711::expandALaw(code) : g711::expandMuLaw(code);
        // Copied bytewise because `output` is a byte buffer that need not be aligned for
        // `int16_t`.
        std::memcpy(&output[produced], &sample, sizeof sample);
        produced += sizeof sample;
    }
    return QM2_OK;
}

QM2Result CG711Decoder::SetParam(const QM2Setting& setting) {
    switch (setting.id()) {
    case QM2_CFG_COMMON_AUDIOSPECDATA:
        applySpecData(setting.get(QM2_CFG_COMMON_AUDIOSPECDATA), m_info, "CG711Decoder");
        return QM2_OK;
    case QM2_CFG_CODEC_AUDIOINFO: m_info = setting.get(QM2_CFG_CODEC_AUDIOINFO); return QM2_OK;
    case QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL:
        m_logLevel = setting.get(QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL);
        PlatLogSetLevel(static_cast<unsigned>(m_logLevel));
        return QM2_OK;
    // Accepted without effect, so that callers can send every decoder the same settings.
    case QM2_CFG_PLAYER_MODE:
    case QM2_CFG_CODEC_VOLUME_BOOST_MULTIPLE:
    case QM2_CFG_CODEC_VOLUME_SET_AGAIN: return QM2_OK;
    default: return QM2_ERR_INVALID_PARAM;
    }
}

QM2Result CG711Decoder::GetParam(const QM2Query& query) {
    if (query.id() == QM2_CFG_CODEC_AUDIOINFO)
        return query.answer(QM2_CFG_CODEC_AUDIOINFO, m_info);
    // The benchmark query succeeds but is given no values, as nothing is timed here.
    return query.id() == QM2_CFG_COMMON_BENCHMARK ? QM2_OK : QM2_ERR_UNSUPPORTED;
}

QM2Result CG711Decoder::QueryType(QM2FourCC& codec) {
    codec = m_info.dwAudioType;
    return QM2_OK;
}
