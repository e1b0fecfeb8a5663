/*
 * Turns the format descriptions the audio decoders exchange with their callers into a rate and a
 * channel count, and back. All three functions pass a value on rather than keep it, and the two
 * that read formats leave a field untouched when it is not stated. That way defaults set earlier
 * survive an incomplete description.
 */
#include "SpecData.h"

#include "engine/common/audio/Mpeg4Audio.h"
#include "engine/common/bitstream/BitReader.h"
#include "engine/platform/PlatLog.h"

using mpeg4audio::kChannelCounts;
using mpeg4audio::kSampleRates;

void applySpecData(const QM2SpecData& spec, QM2AudioInfo& info, const char* decoder) {
    PlatLogPrint("[%s] %s::SetParam QM2_CFG_COMMON_AUDIOSPECDATA.", kLogTag, decoder);
    bitstream::BitReader reader(spec.info);
    reader.skip(5); // audioObjectType
    // The three fields span 13 bits, so two bytes are enough: 12 10 (hex) gives index 4 and
    // configuration 2.
    const uint32_t rateIndex = reader.bits(4);
    const uint32_t channelConfiguration = reader.bits(4);
    if (!reader.ok())
        return;
    // A reserved rate index states no rate, but the channel configuration after it still holds.
    if (rateIndex < kSampleRates.size())
        info.dwSamplingRate = kSampleRates[rateIndex];
    // Configuration 0 names no fixed layout, so the count already in info stays.
    if (channelConfiguration > 0 && channelConfiguration < kChannelCounts.size())
        info.dwChannel = kChannelCounts[channelConfiguration];
    PlatLogPrint("[%s] %s::SetParam QM2_CFG_COMMON_AUDIOSPECDATA , m_audioInfo->dwSamplerate = %u, "
                 "m_audioInfo->dwChannels = %u, pAudioSpecInfo->dwInfoSize=%zu",
                 kLogTag, decoder, info.dwSamplingRate, info.dwChannel, spec.info.size());
}

void takeStatedFormat(const QM2AudioInfo& info, uint32_t& sampleRate, uint32_t& channels) {
    if (info.dwSamplingRate != 0)
        sampleRate = info.dwSamplingRate;
    if (info.dwChannel != 0)
        channels = info.dwChannel;
}

QM2Result answerFormat(const QM2Query& query, uint32_t sampleRate, uint32_t channels) {
    QM2AudioInfo& info = query.out(QM2_CFG_CODEC_AUDIOINFO);
    info.dwSamplingRate = sampleRate;
    info.dwChannel = channels;
    return QM2_OK;
}
