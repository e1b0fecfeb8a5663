#include "CFAACEncoder.h"

#include "engine/common/audio/Pcm.h"

namespace {

/// How much of the spectrum a bit rate pays for, and how finely it is quantised (in percent of the usual).
struct Band {
    uint32_t lowestBitRate;
    uint32_t highestBitRate;
    uint32_t bandwidthHz;
    uint32_t quality;
};
constexpr Band kBands[]{
    {64000, 95999, 12000, 44}, {96000, 127999, 13000, 75}, {128000, 191999, 16000, 100}, {192000, 256000, 20000, 170}};

/// Zeros leave both to the encoder.
Band bandFor(uint32_t bitRate) {
    for (const Band& row : kBands) {
        if (bitRate >= row.lowestBitRate && bitRate <= row.highestBitRate)
            return row;
    }
    return {};
}

} // namespace

QM2Result CFAACEncoder::EncodeFrame(std::span<const uint8_t> pcm, size_t& consumed, std::span<uint8_t> output,
                                    size_t& produced) {
    consumed = produced = 0;
    if (pcm.empty() || (!m_encoder && !open()))
        return QM2_ERR_INVALID_PARAM;
    if (output.size() < m_encoder->maxFrameBytes())
        return QM2_ERR_OUTPUT_TOO_SMALL;

    pcm = pcm.first(std::min(pcm.size(), m_encoder->samplesPerFrame() * m_sampleBytes));
    m_samples.resize(pcm.size() / m_sampleBytes);
    for (size_t i = 0; i < m_samples.size(); ++i)
        m_samples[i] = pcm::sampleAt(pcm, i, m_sampleBytes);

    auto timing = m_timing.measure();
    const auto frame = m_encoder->encode(m_samples);
    if (!frame || frame->size() > output.size())
        return QM2_ERR_MEDIACODEC_FAILED;
    std::ranges::copy(*frame, output.begin());
    // A partial sample at the end is left for the next call.
    consumed = m_samples.size() * m_sampleBytes;
    produced = frame->size();
    timing.setAmount(produced);
    return QM2_OK;
}

QM2Result CFAACEncoder::EncodeFrameEx(std::span<const uint8_t> pcm, size_t& consumed, std::span<uint8_t> output,
                                      QM2FrameInfo& frame) {
    frame = {};
    size_t produced = consumed = 0;
    const QM2Result result =
        m_info.dwSamplingRate == 0 ? QM2_ERR_INVALID_PARAM : EncodeFrame(pcm, consumed, output, produced);
    if (produced > 0) {
        const double spanMs = 1000.0 * audio::AacEncoder::kFrameLength / m_info.dwSamplingRate;
        frame = {static_cast<uint32_t>(produced), static_cast<uint32_t>(m_timeMs), static_cast<uint32_t>(spanMs), true};
        m_timeMs += spanMs;
    }
    return result;
}

bool CFAACEncoder::open() {
    if (m_info.dwBitsPerSample != 16 && m_info.dwBitsPerSample != 24 && m_info.dwBitsPerSample != 32)
        return false;
    m_sampleBytes = m_info.dwBitsPerSample / 8;
    const Band band = bandFor(m_info.dwBitrate);
    m_encoder = audio::AacEncoder::open({m_info.dwSamplingRate, std::max(m_info.dwChannel, 1U), m_info.dwBitrate,
                                         band.bandwidthHz, band.quality, audio::AacEncoder::Profile::Main});
    return m_encoder != nullptr;
}

size_t CFAACEncoder::inputBytes() const {
    return audio::AacEncoder::kFrameLength * m_info.dwChannel * m_info.dwBitsPerSample / 8;
}

QM2Result CFAACEncoder::SetParam(const QM2Setting& setting) {
    switch (setting.id()) {
    case QM2_CFG_PLAYER_MODE: return m_timing.setMode(setting);
    case QM2_CFG_CODEC_AAC_HINT_1:
    case QM2_CFG_CODEC_AAC_HINT_2: return QM2_OK;
    default: return AudioEncoder::SetParam(setting);
    }
}

QM2Result CFAACEncoder::GetParam(const QM2Query& query) {
    return query.id() == QM2_CFG_COMMON_BENCHMARK ? m_timing.answer(query) : AudioEncoder::GetParam(query);
}

QM2Result CFAACEncoder::GetType(QM2FourCC& codec) {
    codec = fourcc::kAac;
    return QM2_OK;
}

QM2Result CFAACEncoder::SetStartTime(int32_t timeMs) {
    m_timeMs = std::max(timeMs, 0);
    return QM2_OK;
}
