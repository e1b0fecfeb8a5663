/*
 * Checks the G.711 decoder through the plug-in, the companding functions on their own, and the
 * decoder class directly where its internal state matters. Expansion is compared with ffmpeg over
 * all 256 codes of both laws, and compression must invert it. The rest covers partial output, a
 * change of codec, and which settings survive incomplete configuration data.
 */
#include "engine/common/audio/G711.h"
#include "Decoding.h"
#include "engine/plugins/SoundUnpack/CG711Decoder.h"

#include <numeric>

namespace {

class G711 : public Decoding {
protected:
    // Three channels and 1234 Hz are unusual on purpose: a test can tell a kept value from one
    // that was read or defaulted.
    Decoder decoderFor(QM2FourCC codec) {
        return Decoding::decoderFor({.dwAudioType = codec, .dwChannel = 3, .dwSamplingRate = 1234});
    }
};

TEST_F(G711, ExpandsEveryCodeOfBothLawsAsFfmpegDoes) {
    std::vector<uint8_t> codes(256), pcm(1000);
    std::iota(codes.begin(), codes.end(), 0);
    for (const auto& [codec, format] : {std::pair{fourcc::kG711A, "alaw"}, {fourcc::kG711U, "mulaw"}}) {
        ASSERT_EQ(decoderFor(codec)->DecodeFrame(codes, m_consumed, pcm, m_produced), QM2_OK);
        EXPECT_EQ(m_consumed, codes.size());
        EXPECT_EQ(std::string(pcm.begin(), pcm.begin() + m_produced),
                  test::outputOf({"ffmpeg", "-v", "error", "-f", format, "-i", "-", "-f", "s16le", "-"},
                                 {codes.begin(), codes.end()}));
    }
}

TEST_F(G711, CompressesEachLevelBackToItsCode) {
    for (int code = 0; code < 256; ++code) {
        EXPECT_EQ(g711::compressALaw(g711::expandALaw(code)), code);
        EXPECT_EQ(g711::compressMuLaw(g711::expandMuLaw(code)), code == 0x7F ? 0xFF : code); // both mean zero
    }
    // -16 lies halfway between the levels -8 (0x55) and -24 (0x54) and goes to the outer one.
    // INT16_MIN has no positive counterpart in 16 bits, yet must reach the lowest level.
    EXPECT_EQ(g711::compressALaw(-16), 0x54);
    EXPECT_EQ(g711::compressALaw(INT16_MIN), 0x2A);
    EXPECT_EQ(g711::compressMuLaw(INT16_MAX), 0x80);
}

TEST_F(G711, TakesOnlyWhatFitsAndNothingOfAnotherCodec) {
    std::vector<uint8_t> codes(10), pcm(7);
    const auto decoder = decoderFor(fourcc::kG711A);
    EXPECT_EQ(decoder->DecodeFrame(codes, m_consumed, pcm, m_produced), QM2_OK);
    // Three samples fill six of the seven bytes; the odd byte stays unused and seven codes remain
    // unconsumed.
    EXPECT_EQ(std::pair(m_consumed, m_produced), std::pair(size_t{3}, size_t{6}));

    decoder->SetParam({QM2_CFG_CODEC_AUDIOINFO, {.dwAudioType = fourcc::kMp3}});
    EXPECT_EQ(decoder->DecodeFrame(codes, m_consumed, pcm, m_produced), QM2_ERR_INVALID_PARAM);
    EXPECT_EQ(m_produced, 0u);
    EXPECT_EQ(modulehub::create<IQM2Decoder>(m_hub.get(), fourcc::kDecoder, fourcc::kMp3), nullptr);
}

TEST_F(G711, KeepsWhatTheSpecDataDoesNotState) {
    // Rate index 11 means 8000 Hz. Channel values 9 and 0 name no count, so 3 stays. Index 15
    // announces an explicit rate that these two bytes do not hold, so 1234 stays, and a single
    // byte changes nothing.
    const std::tuple<std::vector<uint8_t>, uint32_t, uint32_t> cases[] = {
        {{0x12, 0x10}, 44100, 2}, {{0x05, 0x88}, 8000, 1}, {{0x12, 0x48}, 44100, 3},
        {{0x15, 0x80}, 8000, 3},  {{0x17, 0x88}, 1234, 1}, {{0x12}, 1234, 3},
    };
    for (const auto& [bytes, rate, channels] : cases) {
        const auto decoder = decoderFor(fourcc::kG711U);
        EXPECT_EQ(decoder->SetParam({QM2_CFG_COMMON_AUDIOSPECDATA, {bytes}}), QM2_OK);
        QM2AudioInfo info;
        decoder->GetParam({QM2_CFG_CODEC_AUDIOINFO, info});
        EXPECT_EQ(std::pair(info.dwSamplingRate, info.dwChannel), std::pair(rate, channels));
    }
}

TEST(G711Decoder, IsInitialisedByItsFirstFrameAndKeepsTheLogLevel) {
    CG711Decoder decoder;
    std::vector<uint8_t> codes(10), pcm(20);
    size_t consumed = 0, produced = 0;
    EXPECT_EQ(decoder.DecodeFrame(codes, consumed, {}, produced), QM2_ERR_INVALID_PARAM);
    EXPECT_FALSE(decoder.initialised()) << "not by a call that it refuses";
    EXPECT_EQ(decoder.logLevel(), 0);

    // Set before the first frame, so the initialisation which that frame triggers must not put the
    // level back to 0.
    EXPECT_EQ(decoder.SetParam({QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, 2}), QM2_OK);
    EXPECT_EQ(decoder.SetParam({QM2_CFG_CODEC_AUDIOINFO, {.dwAudioType = fourcc::kG711U}}), QM2_OK);
    EXPECT_EQ(decoder.DecodeFrame(codes, consumed, pcm, produced), QM2_OK);
    EXPECT_TRUE(decoder.initialised());
    EXPECT_EQ(decoder.logLevel(), 2);
    EXPECT_EQ(decoder.SetParam({QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, 0}), QM2_OK);
    EXPECT_EQ(decoder.logLevel(), 0);
}

} // namespace
