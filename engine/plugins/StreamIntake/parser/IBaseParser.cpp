#include "IBaseParser.h"

#include <algorithm>

namespace intake {
namespace {

template <std::size_t N>
unsigned indexOrZero(const std::array<std::uint32_t, N>& table, std::uint32_t value) {
    // A value that is not in the table yields index 0, which among the rates means 96000 Hz.
    const auto found = std::ranges::find(table, value);
    return found == table.end() ? 0 : static_cast<unsigned>(found - table.begin());
}

} // namespace

Bytes makeAudioSpec(std::uint32_t samplingRate, std::uint32_t channels) {
    constexpr std::array<std::uint32_t, 14> kRates{96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                                   22050, 16000, 12000, 11025, 8000,  7350,  0};
    constexpr std::array<std::uint32_t, 8> kChannels{0, 1, 2, 3, 4, 5, 6, 8};
    // 8000 Hz mono has indexes 11 and 1, so the bits are 0x588 and the bytes 05 88.
    const unsigned bits = indexOrZero(kRates, samplingRate) << 7 | indexOrZero(kChannels, channels) << 3;
    return {static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
}

std::uint32_t IBaseParser::durationMs() const {
    return std::max(m_video ? m_video->durationMs : 0, m_audio ? m_audio->durationMs : 0);
}

void IBaseParser::ConfigAudioSpec(QM2FourCC codec) {
    // A track that exists already is kept, and no silence is requested for it.
    if (m_audio)
        return;
    m_log.info("IBaseParser::ConfigAudioSpec, codec audio %d\r\n", codec);
    AudioFormat& audio = m_audio.emplace();
    audio.codec = codec;
    audio.channels = 1;
    audio.bitsPerSample = 16;
    audio.samplingRate = 8000;
    audio.maxFrameSize = kMaxAudioFrameSize;
    audio.data.info = makeAudioSpec(audio.samplingRate, audio.channels);
    m_bIsNeedMuteAudio = true;
}

} // namespace intake
