/*
 * Checks the G.726 and Opus decoders of the plug-in against independent ones. G.726 output is
 * measured against ffmpeg by the size of the error, as the two differ slightly in arithmetic,
 * while its scale mixing is checked by exact numbers. Opus packets are encoded here and must
 * decode to the same samples as libopus gives. The other tests cover saturation, output room,
 * timing, partial settings and refused formats.
 */
#include "Decoding.h"
#include "base/Files.h"
#include "engine/common/audio/G726.h"

#include <algorithm>
#include <array>
#include <opus.h>
#include <random>

/// The codec itself; the fixture below takes its name.
using G726Codec = G726;

namespace {

using namespace std::chrono_literals;
using test::Samples;

class G726 : public Decoding {
protected:
    // Built after the base class, whose m_hub it needs.
    Decoder m_decoder = decoderFor({.dwAudioType = fourcc::kG726, .dwChannel = 1, .dwSamplingRate = 16000});
};

// FFmpeg keeps the slow scale's fraction when it mixes the scales, where the recommendation drops it; on a chirp the
// two drift apart by about two percent.
TEST_F(G726, AgreesWithFfmpegToThirtyDecibels) {
    for (const std::string signal : {"0.4*sin(2*PI*(200+500*t)*t)", "0.5*(random(0)-0.5)*sin(9*t)", "0.003*sin(2000*t)",
                                     "0.4*sin(2*PI*(1000+1300*gt(mod(t\\,0.4)\\,0.2))*t)"}) {
        const auto file = test::ffmpegMake(
            {"-f", "lavfi", "-i", "aevalsrc=" + signal + ":s=8000:d=3", "-b:a", "32k", "-f", "g726"}, ".g726");
        // Four bits per code at 8000 Hz make the 32 kbit/s of the encoder; the raw file does not
        // state this, so ffmpeg must be told.
        const Samples expected = test::toSamples(
            test::outputOf({"ffmpeg", "-v", "error", "-f", "g726", "-code_size", "4", "-i", file, "-f", "s16le", "-"}));
        Samples error = decode(*decoderFor({fourcc::kG726}), zr::asBytes(zr::readFile(file).value()), 160);
        ASSERT_EQ(error.size(), expected.size());
        // Overwrites our samples with their difference from ffmpeg's, hence the size check before
        // it. The bound of one thirtieth in amplitude is about 29.5 decibels.
        std::ranges::transform(error, expected, error.begin(), std::minus());
        EXPECT_LE(test::rootMeanSquare(error), test::rootMeanSquare(expected) / 30) << signal;
    }
}

TEST(G726Scale, MixesAsTheRecommendationCountsIt) {
    // {yu, yl, ap, y}: the slow scale loses its fraction first and the product is cut towards zero.
    const std::array<int, 4> cases[] = {
        {544, 34816, 0, 544},      // the reset state
        {5120, 34816, 128, 2832},  // halfway from 544 to 5120
        {544, 327680, 100, 3333},  // 5120 - 4576 * 25 / 64, cut towards zero
        {545, 34816 + 63, 4, 544}, // the fraction of yl adds nothing
        {1000, 34816, 300, 1000},  // full speed follows the fast scale
    };
    // The slow scale counts in 64ths, so 34816 stands for 544. The weight of the fast scale is ap
    // / 4 out of 64, at most 64: 128 gives one half, (544 + 5120) / 2 = 2832, and 300 is capped to
    // full weight.
    for (const auto& [fast, slow, speed, mixed] : cases)
        EXPECT_EQ(G726Codec::mixScales(fast, slow, speed), mixed) << fast << " " << slow << " " << speed;
}

TEST_F(G726, LoudPeaksSaturateAndAnyBytesDecode) {
    // Each byte holds two codes of 7, the largest positive step, so the signal climbs until it is
    // clipped. A wrap-around would show as a negative sample.
    const Samples rising = decode(*m_decoder, zr::Bytes(8, 0x77), 8);
    EXPECT_EQ(rising.back(), INT16_MAX);
    EXPECT_GT(std::ranges::min(rising), 0);

    zr::Bytes noise(50000);
    std::ranges::generate(noise, std::mt19937(3));
    // Two codes per byte, one sample each. The decoder still carries its state from the loud
    // peaks.
    EXPECT_EQ(decode(*m_decoder, noise, 160).size(), 2 * noise.size());
}

TEST_F(G726, NeedsRoomForAllAndIsTimedOnRequest) {
    zr::Bytes input(160), output(640);
    QM2Statistics statistics;
    EXPECT_EQ(m_decoder->SetParam({QM2_CFG_PLAYER_MODE, {QM2_PLAYER_MODE_BENCHMARK}}), QM2_OK);
    // 160 bytes give 320 samples or 640 bytes, so 639 is one too few. Unlike G.711, the call is
    // refused whole, and it does not count as a timed frame either.
    EXPECT_EQ(m_decoder->DecodeFrame(input, m_consumed, std::span(output).first(639), m_produced),
              QM2_ERR_INVALID_PARAM);
    EXPECT_EQ(m_consumed, 0u);
    EXPECT_EQ(m_decoder->GetParam({QM2_CFG_COMMON_BENCHMARK, statistics}), QM2_ERR_INVALID_PARAM);
    EXPECT_EQ(m_decoder->DecodeFrame(input, m_consumed, output, m_produced), QM2_OK);
    EXPECT_EQ(m_decoder->GetParam({QM2_CFG_COMMON_BENCHMARK, statistics}), QM2_OK);
    EXPECT_EQ(statistics.audioDecode.dwCount, 1u);

    // The 7 shows that GetParam leaves the bit rate alone, and setting only the channels must keep
    // the fixture's 16000 Hz.
    QM2AudioInfo info{.dwBitrate = 7};
    m_decoder->SetParam({QM2_CFG_CODEC_AUDIOINFO, {.dwChannel = 2}});
    m_decoder->GetParam({QM2_CFG_CODEC_AUDIOINFO, info});
    EXPECT_EQ(info, (QM2AudioInfo{.dwChannel = 2, .dwSamplingRate = 16000, .dwBitrate = 7}));
}

using Opus = Decoding;

TEST_F(Opus, EqualsLibopusWhateverThePacketAndOutputSizes) {
    // The last case has packets of more than 1500 bytes.
    for (const auto& [rate, channels, ms, capacity] :
         {std::tuple{8000, 1, 20, 32768}, {16000, 1, 40, 101}, {48000, 2, 20, 2048}, {48000, 2, 120, 5000}}) {
        const std::shared_ptr<OpusEncoder> encoder(opus_encoder_create(rate, channels, OPUS_APPLICATION_AUDIO, nullptr),
                                                   opus_encoder_destroy);
        // Opus decoding carries state from packet to packet, so the judge must see the same valid
        // packets in the same order.
        const std::shared_ptr<OpusDecoder> judge(opus_decoder_create(rate, channels, nullptr), opus_decoder_destroy);
        opus_encoder_ctl(encoder.get(), OPUS_SET_BITRATE(rate * 4));
        const auto decoder = decoderFor(
            {.dwAudioType = fourcc::kOpus, .dwChannel = uint32_t(channels), .dwSamplingRate = uint32_t(rate)});
        const int frame = rate * ms / 1000;
        const Samples tone = test::makeTone(440, rate * channels, 600ms);
        // 600 ms is a multiple of 20, 40 and 120 ms, so the last frame is full and the encoder
        // does not read past the tone.
        for (size_t start = 0; start < tone.size(); start += frame * channels) {
            zr::Bytes packet(10000), output(capacity);
            packet.resize(opus_encode(encoder.get(), &tone[start], frame, packet.data(), packet.size()));
            Samples expected(frame * channels);
            ASSERT_EQ(opus_decode(judge.get(), packet.data(), packet.size(), expected.data(), frame, 0), frame);

            std::string pcm;
            while (pcm.size() < expected.size() * 2) {
                ASSERT_EQ(decoder->DecodeFrame(packet, m_consumed, output, m_produced), QM2_OK);
                // The first call takes the whole packet, and later calls only drain its sound. At
                // 16000 Hz, 40 ms are 1280 bytes, which need at least 13 calls with room for 101.
                ASSERT_EQ(m_consumed, pcm.empty() ? packet.size() : 0);
                pcm.append(output.begin(), output.begin() + m_produced);
            }
            ASSERT_TRUE(test::toSamples(pcm) == expected) << rate;
            // At 192 kbit/s, 120 ms come to about 2880 bytes and 20 ms to about 480.
            ASSERT_EQ(packet.size() > 1500, ms == 120);

            const zr::Bytes damaged{0x03, 0x00}; // announces no frames
            // The packet is swallowed without sound. The judge never sees it, so the next
            // comparison also shows that it left the decoder's state alone.
            ASSERT_EQ(decoder->DecodeFrame(damaged, m_consumed, output, m_produced), QM2_OK);
            ASSERT_EQ(std::pair(m_consumed, m_produced), std::pair(damaged.size(), size_t{0}));
        }
    }
}

TEST_F(Opus, RefusesFormatsThatItDoesNotHave) {
    zr::Bytes input(10), output(4096);
    for (const auto& [rate, channels] : {std::pair{44100U, 2U}, {48000U, 3U}}) {
        const auto decoder = decoderFor({.dwAudioType = fourcc::kOpus, .dwChannel = channels, .dwSamplingRate = rate});
        // decoderFor() expects these settings to be accepted, so the refusal comes with the first
        // frame: Opus has no 44100 Hz, and three channels are too many.
        EXPECT_EQ(decoder->DecodeFrame(input, m_consumed, output, m_produced), QM2_ERR_INVALID_PARAM);
    }
}

} // namespace
