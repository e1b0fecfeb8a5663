/*
 * Turns interleaved 16-bit PCM into ADTS-framed AAC by driving libavcodec's encoder. open() vets
 * the settings, then start() configures and opens the codec and allocates the input frame, which
 * takes its format and layout from the context. After that, encode() spreads the samples over the
 * planes of that one reused frame, sends it, and puts an ADTS header before the packet that comes
 * back. The answer points into a buffer that the object owns, so the next packet overwrites it.
 */
#include "AacEncoder.h"

#include "adapters/present/Libav.h"
#include "engine/common/audio/Mpeg4Audio.h"

#include <vector>

extern "C" {
#include <libavutil/opt.h>
}

namespace audio {
namespace {

constexpr uint32_t kMaxChannels = 6;
/// The size of a decoder's input buffer (ISO/IEC 14496-3, 4.5.3.1), which no frame exceeds.
constexpr size_t kMaxBytesPerChannel = 6144 / 8;
// 6144 bits over 1024 samples allow 6 bits per sample and channel, so 8000 Hz mono tops out at
// 48000 bit/s.
constexpr uint32_t kMaxBitsPerSample = kMaxBytesPerChannel * 8 / AacEncoder::kFrameLength;
constexpr uint32_t kDefaultBitsPerSample = 3;
constexpr uint32_t kMaxDefaultBitRatePerChannel = 64000;
/// The rate-distortion weight that libavcodec's encoder takes when it is given none.
constexpr uint32_t kUsualLambda = 120;
constexpr uint32_t kUsualQuality = 100;

// The default is capped per channel before it is multiplied: 8000 Hz stereo gets 24000 * 2 = 48000
// bit/s, while 48000 Hz stereo would come to 144000 per channel and gets 64000 * 2 = 128000. A
// requested rate is taken as the total and lowered to what the decoder's buffer can hold.
uint32_t bitRateFor(const AacEncoder::Settings& settings) {
    if (settings.bitRate != 0)
        return std::min(settings.bitRate, kMaxBitsPerSample * settings.sampleRate * settings.channels);
    return std::min(kDefaultBitsPerSample * settings.sampleRate, kMaxDefaultBitRatePerChannel) * settings.channels;
}

class LibavAacEncoder final : public AacEncoder {
public:
    LibavAacEncoder(uint32_t rateIndex, uint32_t channels) : m_rateIndex(rateIndex), m_channels(channels) {}

    bool start(const Settings& settings) {
        const AVCodec* codec = avcodec_find_encoder_by_name("aac");
        m_context.reset(avcodec_alloc_context3(codec));
        if (!codec || !m_context || !m_frame || !m_packet)
            return false;
        const bool main = settings.profile == Profile::Main;
        m_context->profile = main ? FF_PROFILE_AAC_MAIN : FF_PROFILE_AAC_LOW;
        m_objectType = main ? mpeg4audio::kObjectTypeMain : mpeg4audio::kObjectTypeLc;
        m_context->sample_fmt = AV_SAMPLE_FMT_FLTP;
        m_context->sample_rate = static_cast<int>(settings.sampleRate);
        m_context->bit_rate = bitRateFor(settings);
        // Zero passes through and leaves the choice to libavcodec. Anything above half the sample
        // rate is cut to it, since the samples hold no higher frequency: 8000 Hz allows 4000.
        m_context->cutoff = static_cast<int>(std::min(settings.bandwidthHz, settings.sampleRate / 2));
        if (settings.quality != 0) {
            m_context->flags |= AV_CODEC_FLAG_QSCALE;
            // A quality of 100 gives 120 and 50 gives 60; the integer division rounds down.
            m_context->global_quality = static_cast<int>(settings.quality * kUsualLambda / kUsualQuality);
        }
        m_context->flags |= AV_CODEC_FLAG_BITEXACT;                    // keeps the library's name out of the frames
        m_context->log_level_offset = AV_LOG_VERBOSE - AV_LOG_WARNING; // and its closing remarks off the terminal
        av_opt_set(m_context->priv_data, "aac_coder", "fast", 0);
        // Cameras have modest decoders: give them the basic tools only.
        for (const char* tool : {"aac_tns", "aac_pns", "aac_is"})
            av_opt_set_int(m_context->priv_data, tool, 0, 0);
        // The order matters: opening the codec needs the layout, and the frame copies format and
        // layout from the context.
        return selectStandardLayout() && avcodec_open2(m_context.get(), codec, nullptr) == 0 && allocateFrame();
    }

    std::optional<std::span<const uint8_t>> encode(std::span<const int16_t> samples) override {
        // The encoder may still hold a reference to the last frame's buffers. Making the frame
        // writable then gives it fresh ones, so that new samples do not change sound that is still
        // being encoded.
        if (samples.size() > samplesPerFrame() || av_frame_make_writable(m_frame.get()) != 0)
            return std::nullopt;
        deinterleave(samples);
        if (avcodec_send_frame(m_context.get(), m_frame.get()) != 0)
            return std::nullopt;
        m_frame->pts += kFrameLength;

        const int result = avcodec_receive_packet(m_context.get(), m_packet.get());
        if (result == AVERROR(EAGAIN))
            return std::span<const uint8_t>();
        if (result != 0)
            return std::nullopt;
        const auto header = mpeg4audio::adtsHeader(m_rateIndex, m_channels, m_packet->size, m_objectType);
        m_output.assign(header.begin(), header.end());
        m_output.insert(m_output.end(), m_packet->data, m_packet->data + m_packet->size);
        return m_output;
    }

    size_t samplesPerFrame() const override { return kFrameLength * m_channels; }
    size_t maxFrameBytes() const override { return mpeg4audio::kAdtsHeaderBytes + kMaxBytesPerChannel * m_channels; }
    std::span<const uint8_t> specificConfig() const override {
        return {m_context->extradata, static_cast<size_t>(m_context->extradata_size)};
    }

private:
    /// The layout that ADTS's channel configuration stands for; any other would need a program configuration.
    bool selectStandardLayout() {
        // Indexed by channels - 1, which open() keeps within 0 to 5.
        constexpr uint64_t kLayouts[kMaxChannels]{AV_CH_LAYOUT_MONO,         AV_CH_LAYOUT_STEREO,
                                                  AV_CH_LAYOUT_SURROUND,     AV_CH_LAYOUT_4POINT0,
                                                  AV_CH_LAYOUT_5POINT0_BACK, AV_CH_LAYOUT_5POINT1_BACK};
        return av_channel_layout_from_mask(&m_context->ch_layout, kLayouts[m_channels - 1]) == 0;
    }

    bool allocateFrame() {
        m_frame->format = m_context->sample_fmt;
        m_frame->nb_samples = kFrameLength;
        m_frame->pts = 0;
        return av_channel_layout_copy(&m_frame->ch_layout, &m_context->ch_layout) == 0 &&
               av_frame_get_buffer(m_frame.get(), 0) == 0;
    }

    void deinterleave(std::span<const int16_t> samples) {
        constexpr float kFullScale = 32768;
        for (size_t channel = 0; channel < m_channels; ++channel) {
            auto* plane = reinterpret_cast<float*>(m_frame->data[channel]);
            // In stereo, channel 1 reads samples 1, 3, 5 and so on. Past the end of a short block
            // the rest of the plane becomes silence, which also wipes what an earlier frame left
            // there.
            for (size_t i = 0, from = channel; i < kFrameLength; ++i, from += m_channels)
                plane[i] = from < samples.size() ? samples[from] / kFullScale : 0;
        }
    }

    const uint32_t m_rateIndex;
    const uint32_t m_channels;
    uint32_t m_objectType = mpeg4audio::kObjectTypeLc;
    libav::Ptr<AVCodecContext> m_context;
    libav::Ptr<AVFrame> m_frame{av_frame_alloc()};
    libav::Ptr<AVPacket> m_packet{av_packet_alloc()};
    std::vector<uint8_t> m_output;
};

} // namespace

std::unique_ptr<AacEncoder> AacEncoder::open(const Settings& settings) {
    const auto rateIndex = mpeg4audio::sampleRateIndexOf(settings.sampleRate);
    if (!rateIndex || settings.channels == 0 || settings.channels > kMaxChannels)
        return nullptr;
    auto encoder = std::make_unique<LibavAacEncoder>(*rateIndex, settings.channels);
    return encoder->start(settings) ? std::move(encoder) : nullptr;
}

} // namespace audio
