#include "SpecData.h"

#include "engine/common/bitstream/BitReader.h"
#include "engine/platform/PlatLog.h"

#include <array>

namespace {

constexpr std::array<uint32_t, 13> kSampleRates{96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                                22050, 16000, 12000, 11025, 8000,  7350};
constexpr std::array<uint32_t, 8> kChannelCounts{0, 1, 2, 3, 4, 5, 6, 8};

} // namespace

void applySpecData(const QM2SpecData& spec, QM2AudioInfo& info, const char* decoder) {
    bitstream::BitReader reader(spec.info);
    reader.skip(5); // audioObjectType
    const uint32_t rateIndex = reader.bits(4);
    const uint32_t channelConfiguration = reader.bits(4);
    if (!reader.ok() || rateIndex >= kSampleRates.size())
        return;
    info.dwSamplingRate = kSampleRates[rateIndex];
    if (channelConfiguration > 0 && channelConfiguration < kChannelCounts.size())
        info.dwChannel = kChannelCounts[channelConfiguration];
    PlatLogPrint("[%s] %s::SetParam QM2_CFG_COMMON_AUDIOSPECDATA , m_audioInfo->dwSamplerate = %u, "
                 "m_audioInfo->dwChannels = %u, pAudioSpecInfo->dwInfoSize=%zu",
                 kLogTag, decoder, info.dwSamplingRate, info.dwChannel, spec.info.size());
}
