/*
 * Runs the decoding loop behind the AAC interface: compressed bytes go through the context one
 * frame at a time, and each decoded frame is loaded into the PCM state, which hands it out in
 * pieces. A frame is decoded only after the one before has been delivered in full, since loading
 * overwrites the samples held. Both halves live in one heap object that the handle owns.
 */
#include "AacDec.h"

#include "AacDecContext.h"

namespace aac {

struct AacDecoder {
    AacDecContext context;
    AacPcmState pcm;
};

namespace {

constexpr size_t kStereoSampleBytes = 4;
/// Less than this behind a frame is left for the next call.
constexpr size_t kMinFollowingBytes = 8;

AacStatus statusOf(FrameCode code, size_t used) {
    switch (code) {
    case FrameCode::NoHeader: return AacStatus::NoHeader;
    case FrameCode::Skipped: return AacStatus::FrameSkipped;
    // NeedMore promises that nothing was used. If earlier frames or skipped bytes were consumed in
    // this call, the answer is Ok and the caller offers the rest again.
    case FrameCode::NeedMore: return used > 0 ? AacStatus::Ok : AacStatus::NeedMore;
    default: return AacStatus::Corrupt;
    }
}

AacStatus decodeFrames(AacDecoder& decoder, Bytes input, std::span<uint8_t> output, AacDecResult& progress) {
    // The first pass accepts even one byte, so a short tail kept back by the previous call still
    // gets its try.
    for (size_t minInput = 1;; minInput = kMinFollowingBytes) {
        progress.written += decoder.pcm.deliver(output.subspan(progress.written));
        if (decoder.pcm.hasPending())
            return AacStatus::OutputFull;
        // Without this, one more frame would be decoded although no stereo sample of it could be
        // written.
        const bool isOutputSpent = progress.written > 0 && output.size() - progress.written < kStereoSampleBytes;
        if (isOutputSpent || input.size() - progress.used < minInput)
            return AacStatus::Ok;

        const auto [code, usedBytes] = decoder.context.AacDecodeFrame(input.subspan(progress.used));
        progress.used += usedBytes;
        if (code != FrameCode::Ok)
            return statusOf(code, progress.used);
        decoder.pcm.load(decoder.context.placedChannels(), decoder.context.channelCount());
    }
}

} // namespace

AacDecHandle AacDecOpen(const AacStreamInfo& info, const AacOutputFormat& format) {
    const uint32_t rateIndex = mpeg4audio::sampleRateIndexOf(info.sampleRate).value_or(kRateIndexCount);
    const bool isDecodable =
        info.objectType == kObjectLc || info.objectType == kObjectSbr || info.objectType == kObjectMain;
    if (!isDecodable || info.channels > kMaxChannels ||
        (rateIndex >= kRateIndexCount && info.headerType != HeaderType::Adts))
        return nullptr;
    return AacDecHandle(new AacDecoder{{info, rateIndex}, {info.sampleRate, format}});
}

AacDecResult AacDecDecode(AacDecoder& decoder, Bytes input, std::span<uint8_t> output) {
    AacDecResult result;
    result.status = decodeFrames(decoder, input, output, result);
    result.needsPairing = decoder.context.needsPairing();
    // The loop decodes only when no samples are pending, so this reset discards filter history but
    // no finished output.
    if (result.status == AacStatus::Corrupt)
        AacDecReset(decoder);
    return result;
}

void AacDecReset(AacDecoder& decoder) {
    decoder.context.reset();
    decoder.pcm.dropPending();
}

void AacDecClose(AacDecoder* decoder) {
    delete decoder;
}

} // namespace aac
