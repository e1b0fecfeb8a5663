#include "CG711Encoder.h"

#include "engine/common/audio/G711.h"
#include "engine/common/audio/Pcm.h"

QM2Result CG711Encoder::EncodeFrame(std::span<const uint8_t> pcm, size_t& consumed, std::span<uint8_t> output,
                                    size_t& produced) {
    consumed = produced = 0;
    const size_t samples = pcm.size() / sizeof(int16_t);
    const bool isALaw = m_info.dwAudioType == fourcc::kG711A;
    if (pcm.empty() || output.empty() || output.size() < samples || (!isALaw && m_info.dwAudioType != fourcc::kG711U))
        return QM2_ERR_INVALID_PARAM;

    const auto compress = isALaw ? g711::compressALaw : g711::compressMuLaw;
    for (; produced < samples; ++produced)
        output[produced] = compress(pcm::sampleAt(pcm, produced));
    consumed = pcm.size();
    return QM2_OK;
}

QM2Result CG711Encoder::SetParam(const QM2Setting& setting) {
    return setting.take(QM2_CFG_RECORDER_AUDIO_FRAME_TIMESPAN, m_frameMs) ? QM2_OK : AudioEncoder::SetParam(setting);
}
