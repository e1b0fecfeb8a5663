/*
 * Turns 16-bit mono PCM into the codec a talk asks for, behind one encoder interface. A factory
 * picks the encoder by its four-character code. The constructor sets the format first and then
 * asks for the frame sizes, which fix the samples per call and the buffer that every encoded frame
 * is returned in.
 */
#include "TalkEncoder.h"

#include "engine/common/audio/G726.h"
#include "engine/common/audio/Mpeg4Audio.h"
#include "engine/common/audio/Pcm.h"
#include "engine/plugins/SoundPack/encoders/CFAACEncoder.h"
#include "engine/plugins/SoundPack/encoders/CG711Encoder.h"

namespace TRB {
namespace {

/// Cameras ask for G.726, but the encoder plug-in does not offer it.
class G726Encoder final : public AudioEncoder {
public:
    QM2Result EncodeFrame(std::span<const uint8_t> pcm, size_t& consumed, std::span<uint8_t> output,
                          size_t& produced) override {
        // Two samples, four bytes of PCM, become one byte: 640 bytes give 160. The smaller of
        // input and output sets the limit, and a remainder under four bytes stays unconsumed.
        produced = std::min(pcm.size() / kPcmBytesPerByte, output.size());
        consumed = produced * kPcmBytesPerByte;
        for (size_t i = 0; i < produced; ++i)
            output[i] = m_codec.encode(pcm::sampleAt(pcm, 2 * i), pcm::sampleAt(pcm, 2 * i + 1));
        return QM2_OK;
    }

private:
    static constexpr size_t kPcmBytesPerByte = 2 * sizeof(int16_t);

    size_t inputBytes() const override { return outputBytes() * kPcmBytesPerByte; }
    size_t outputBytes() const override { return pcmBytesFor(kDefaultFrameMs) / kPcmBytesPerByte; }

    G726 m_codec;
};

std::unique_ptr<IQM2Encoder> makeEncoder(QM2FourCC codec) {
    switch (codec) {
    case fourcc::kAac: return std::make_unique<CFAACEncoder>();
    case fourcc::kG726: return std::make_unique<G726Encoder>();
    case fourcc::kG711A:
    case fourcc::kG711U: return std::make_unique<CG711Encoder>();
    default: return nullptr;
    }
}

} // namespace

bool TalkEncoder::supports(const TalkFormat& format) {
    // The rate must be in the MPEG-4 table whatever the codec is. The encoder made here is only a
    // probe and is dropped at once.
    return mpeg4audio::sampleRateIndexOf(format.sampleRate) && makeEncoder(format.codec);
}

TalkEncoder::TalkEncoder(const TalkFormat& format) : m_encoder(makeEncoder(format.codec)) {
    // There is no null check, hence the precondition that supports() accepted the format.
    m_encoder->SetParam({QM2_CFG_CODEC_AUDIOINFO,
                         {.dwAudioType = format.codec,
                          .dwChannel = 1,
                          .dwBitsPerSample = 16,
                          .dwSamplingRate = static_cast<uint32_t>(format.sampleRate)}});
    int32_t inputBytes = 0, outputBytes = 0;
    m_encoder->GetParam({QM2_CFG_CODEC_ENCODE_INPUT_SIZE, inputBytes});
    m_encoder->GetParam({QM2_CFG_CODEC_ENCODE_OUTPUT_SIZE, outputBytes});
    m_frameSamples = inputBytes / sizeof(int16_t);
    m_output.resize(outputBytes);
}

std::span<const std::uint8_t> TalkEncoder::encode(std::span<const std::uint8_t> pcm) {
    size_t consumed = 0, produced = 0;
    m_encoder->EncodeFrame(pcm, consumed, m_output, produced);
    // A view into m_output, empty if the encoder left produced at 0.
    return std::span(m_output).first(produced);
}

} // namespace TRB
