/*
 * Compares the plug-in's AAC decoder with ffmpeg. A clip is encoded by ffmpeg to ADTS and decoded
 * by ffmpeg again for reference, so coding loss plays no part and only the two decoders are
 * measured against each other. The fixture builds a configured decoder, the inherited decode()
 * feeds it in chunks, and the PCM is compared by its largest sample difference or, where noise is
 * substituted, by energy per band. Other tests damage streams, reset a decoder halfway, or
 * describe the stream in different ways. The consumed, produced and error counters live in the
 * fixture, so errors add up over all decodes of one test.
 */
#include "Decoding.h"
#include "base/ByteWriter.h"
#include "base/Files.h"
#include "engine/plugins/SoundUnpack/aac/config/Adts.h"
#include "engine/plugins/SoundUnpack/aac/syntax/ChannelStream.h"

#include <complex>
#include <numbers>
#include <random>
#include <set>

namespace {

using test::Samples;
constexpr size_t kFrame = aac::kFrameLength;
// Larger than these short clips, and decode() cuts a chunk to the stream's length, so the stream
// is offered in one piece.
constexpr size_t kWhole = 1 << 24;

/// A chord, bursts of noise that call for short windows, and a hiss that both channels share. Loud enough to clip.
const std::string kMusic =
    "aevalsrc=0.3*sin(2*PI*330*t)+0.2*sin(2*PI*1210*t)+1.4*(random(0)-0.5)*lt(mod(t\\,0.37)\\,0.01)"
    "+0.06*(random(1)-0.5)|0.25*sin(2*PI*330*t)+0.1*sin(2*PI*770*t)*gt(t\\,1)"
    "+1.1*(random(0)-0.5)*lt(mod(t\\,0.37)\\,0.01)+0.04*(random(1)-0.5):d=2";

struct Clip {
    zr::Bytes adts;
    Samples expected; ///< by ffmpeg, interleaved

    // The views point into adts, so the clip must outlive them and its bytes must stay put.
    std::vector<zr::ByteView> frames() const {
        std::vector<zr::ByteView> frames;
        // The 13-bit length counts the header too, so each step lands on the next header. Bytes 3
        // to 5 of 0x80, 0x2E, 0x7F give 0 + 46 * 8 + 3 = 371. This needs an undamaged stream,
        // since a length of zero would never advance.
        for (zr::ByteView rest = adts; !rest.empty(); rest = rest.subspan(frames.back().size()))
            frames.push_back(rest.first((rest[3] & 3) << 11 | rest[4] << 3 | rest[5] >> 5));
        return frames;
    }

    // Without headers the blocks lie back to back and carry neither length nor format, so a
    // decoder must be configured beforehand and find each end by parsing.
    zr::Bytes raw() const {
        zr::Bytes blocks;
        for (const zr::ByteView frame : frames())
            zr::ByteWriter(blocks).bytes(frame.subspan(mpeg4audio::kAdtsHeaderBytes));
        return blocks;
    }
};

// The rate is appended to the source as a further filter option, so the source must already end in
// an option such as d=2. The caller's options follow the input and therefore apply to the encoder.
Clip makeClip(const std::string& source, uint32_t rate, const test::Command& options) {
    test::Command arguments{"-f", "lavfi", "-i", source + ":s=" + std::to_string(rate), "-c:a", "aac"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const auto file = test::ffmpegMake(arguments, ".aac");
    const std::string stream = zr::readFile(file).value();
    return {{stream.begin(), stream.end()},
            test::toSamples(test::outputOf({"ffmpeg", "-v", "error", "-i", file, "-f", "s16le", "-"}))};
}

// Unequal or empty inputs give INT32_MAX, so a decode that yields nothing or stops early cannot
// pass as a match.
int largestDifference(std::span<const int16_t> a, std::span<const int16_t> b) {
    int largest = a.size() == b.size() && !a.empty() ? 0 : INT32_MAX;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

/// The tools that a stereo clip's frames use.
std::set<std::string> toolsOf(const Clip& clip) {
    std::set<std::string> tools;
    for (const zr::ByteView frame : clip.frames()) {
        // Band limits depend on the sample rate, so the tables are picked by the rate index in the
        // frame's own header.
        const aac::BandTables& tables = aac::bandTablesFor(aac::AacFindAdtsHeader(frame, {}).header->rateIndex);
        aac::BitReader reader(frame.subspan(mpeg4audio::kAdtsHeaderBytes));
        // Three bits of element type, 1 for a channel pair, and four bits of tag 0. The flag after
        // them tells whether both channels share one window description; frames without it are
        // passed over.
        const bool isPair = reader.bits(7) == 0b001'0000;
        if (!isPair || !reader.flag())
            continue;
        // The reads below must keep the order of the bitstream: window description, mid/side mask,
        // then one stream per channel. Each leaves the reader where the next begins.
        aac::AacIcsInfo common;
        aac::readIcsInfo(reader, tables, common);
        tools.insert(common.isShort() ? "short" : "long");
        tools.insert(aac::readMidSideMask(reader, common).mode != 0 ? "mid/side" : "left/right");
        for (aac::ChannelStream stream : {aac::ChannelStream(), aac::ChannelStream()}) {
            aac::readChannelStream(reader, tables, &common, stream);
            // An absent tool adds an empty string, which is why the expected set in the stereo
            // test contains one.
            tools.insert(stream.tnsFilterCount > 0 ? "tns" : "");
            common.forEachBand([&](const aac::BandPlace& place) {
                tools.insert(stream.coding(place).isIntensity() ? "intensity"
                             : stream.coding(place).isNoise()   ? "noise"
                                                                : "");
            });
        }
    }
    return tools;
}

class Aac : public Decoding {
protected:
    /// Configured as a source does it, with an AudioSpecificConfig.
    Decoder decoderOf(uint32_t rate, uint32_t channels) {
        auto decoder = decoderFor({.dwAudioType = fourcc::kAac});
        zr::Bytes config;
        // Five bits of object type (2 is AAC LC), four of rate index, four of channels, three zero
        // bits. For 44100 Hz, index 4, in stereo that is 0x1000 + 0x200 + 0x10 = 0x1210. The rate
        // must be one that has an index, as the result is dereferenced unchecked.
        zr::ByteWriter(config).u16be(2 << 11 | *mpeg4audio::sampleRateIndexOf(rate) << 7 | channels << 3);
        EXPECT_EQ(decoder->SetParam({QM2_CFG_COMMON_AUDIOSPECDATA, {config}}), QM2_OK);
        QM2AudioInfo info;
        decoder->GetParam({QM2_CFG_CODEC_AUDIOINFO, info});
        // More than two channels are mixed down, so the decoder reports two at most.
        EXPECT_EQ(info, (QM2AudioInfo{.dwChannel = std::min(channels, 2U), .dwSamplingRate = rate}));
        return decoder;
    }
};

class AacAtRate : public Aac, public testing::WithParamInterface<uint32_t> {};
INSTANTIATE_TEST_SUITE_P(, AacAtRate, testing::Values(8000, 11025, 16000, 24000, 32000, 44100, 48000, 64000, 96000),
                         testing::PrintToStringParamName());

TEST_P(AacAtRate, EqualsFfmpegHoweverTheStreamIsCut) {
    const uint32_t rate = GetParam();
    for (const uint32_t channels : {1, 2}) {
        // Noise substitution is off because its samples are random and could not match ffmpeg's
        // one by one. The bit rate grows with the sample rate: 8000 Hz gets 16 kbit/s.
        const Clip clip = makeClip(
            kMusic, rate, {"-aac_pns", "0", "-ac", std::to_string(channels), "-b:a", std::to_string(rate * 2)});
        const Samples whole = decode(*decoderOf(rate, channels), clip.adts, kWhole);
        EXPECT_LE(largestDifference(whole, clip.expected), 2) << channels;
        // A stereo frame is 1024 * 2 * 2 = 4096 bytes of PCM. So the capacities are exactly one
        // frame, far less than one, which spreads a frame over many calls, and slightly more than
        // one. The result must be identical to the uncut decode, not merely close.
        for (const auto& [chunk, capacity] : {std::pair{1, 4096}, {61, 12}, {1000, 4100}}) {
            EXPECT_TRUE(decode(*decoderOf(rate, channels), clip.adts, chunk, capacity) == whole) << chunk;
            EXPECT_TRUE(decode(*decoderOf(rate, channels), clip.raw(), chunk, capacity) == whole) << chunk;
        }
    }
    EXPECT_EQ(m_errors, 0);
}

TEST_F(Aac, EveryStereoToolAndTheLargestValuesEqualFfmpeg) {
    std::set<std::string> tools;
    for (const test::Command& options :
         std::initializer_list<test::Command>{{"-aac_pns", "0", "-b:a", "32k"},
                                              {"-aac_pns", "0", "-b:a", "64k", "-aac_ms", "1", "-aac_is", "0"},
                                              {"-aac_pns", "0", "-b:a", "96k", "-aac_coder", "fast"},
                                              {"-aac_pns", "0", "-b:a", "500k"}}) {
        const Clip clip = makeClip(kMusic, 44100, options);
        tools.merge(toolsOf(clip));
        // The message prints options[3], so the bit rate must stay fourth in each list.
        EXPECT_LE(largestDifference(decode(*decoderOf(44100, 2), clip.adts, 500), clip.expected), 2)
            << "at " << options[3];
    }
    // Fails also when the encoder no longer picks one of these tools, so coverage cannot shrink
    // unnoticed. Noise must be missing, as substitution is off.
    EXPECT_EQ(tools, (std::set<std::string>{"", "intensity", "left/right", "long", "mid/side", "short", "tns"}));
}

/// The energy around a frequency, given as a part of the sample rate, in one channel of two.
double decibelsNear(const Samples& stereo, size_t channel, double frequency) {
    // Each stretch of 32 samples is correlated with a complex wave under a raised-cosine window,
    // which keeps distant frequencies out. A shorter rest at the end is left out.
    constexpr size_t kWindow = 32;
    std::array<std::complex<double>, kWindow> taps;
    for (size_t i = 0; i < kWindow; ++i)
        taps[i] = std::polar(1 - std::cos(2 * std::numbers::pi * i / kWindow), 2 * std::numbers::pi * frequency * i);
    double energy = 0;
    for (size_t start = 0; start + kWindow <= stereo.size() / 2; start += kWindow) {
        std::complex<double> sum;
        for (size_t i = 0; i < kWindow; ++i)
            sum += taps[i] * double(stereo[2 * (start + i) + channel]);
        // Adding squared magnitudes drops the phase, so two different noises of equal strength
        // come out alike.
        energy += std::norm(sum);
    }
    return 10 * std::log10(energy);
}

TEST_F(Aac, SubstitutedNoiseHasFfmpegsEnergyInEveryBand) {
    const Clip clip = makeClip("aevalsrc=0.2*(random(0)-0.5)|0.1*(random(1)+random(1)-1):d=2", 44100,
                               {"-aac_pns", "1", "-aac_is", "0", "-b:a", "64k"});
    const Samples ours = decode(*decoderOf(44100, 2), clip.adts, kWhole);
    ASSERT_TRUE(toolsOf(clip).contains("noise"));
    ASSERT_EQ(ours.size(), clip.expected.size());
    // Guards the band check below: if the samples nearly agreed, equal energies would say little
    // about the noise.
    EXPECT_GT(largestDifference(ours, clip.expected), 500) << "noise is too small a part of the clip to judge by";
    // Ten points from 0.02 to 0.29 of the rate, at 44100 Hz about 882 Hz to 12.8 kHz, each within
    // one decibel.
    for (double frequency = 0.02; frequency < 0.3; frequency += 0.03) {
        for (const size_t channel : {0, 1})
            EXPECT_NEAR(decibelsNear(ours, channel, frequency), decibelsNear(clip.expected, channel, frequency), 1);
    }
    // Chunks of 50 bytes offer a frame again and again until it is complete. If an attempt on a
    // part of it moved the noise generator on, the later samples would differ.
    EXPECT_TRUE(decode(*decoderOf(44100, 2), clip.raw(), 50) == ours) << "a frame offered twice draws the same noise";
}

TEST_F(Aac, MixesSeveralChannelsDownToTwo) {
    // a is the square root of one half, and b is 1 / (1 + 2a). The 5.1 weights 1, a and a thus sum
    // to one after scaling, and full-scale input cannot clip.
    constexpr double a = 0.70710678, b = 0.41421356;
    // The weights follow ffmpeg's order: left, right, centre, then what else there is.
    const std::tuple<std::string, std::vector<double>, std::vector<double>> layouts[] = {
        {"3.0", {1, 0, a}, {0, 1, a}},
        {"4.0", {0, a, 1, 0}, {1, 0, 0, a}},
        {"5.0", {1, 0, a, a, 0}, {0, 1, a, 0, a}},
        {"5.1", {1, 0, a, 0, a, 0}, {0, 1, a, 0, 0, a}},
    };
    for (const auto& [layout, left, right] : layouts) {
        // Each channel gets its own frequency, so a swapped or lost channel shows in the mix.
        std::string source = "aevalsrc=";
        for (size_t channel = 0; channel < left.size(); ++channel)
            source += (channel > 0 ? "|" : "") + std::string("0.9*sin(") + std::to_string(200 + 90 * channel) + "*t)";
        const Clip clip = makeClip(source + ":d=0.3:c=" + layout, 48000, {"-aac_pns", "0"});
        Samples expected;
        // The reference still has all source channels interleaved, so one step is left.size()
        // samples. The 0.0 makes the sum run in double; an integer start would cut the fractions.
        for (auto sample = clip.expected.begin(); sample != clip.expected.end(); sample += left.size()) {
            for (const auto& weights : {left, right})
                expected.push_back(std::lround(b * std::inner_product(weights.begin(), weights.end(), sample, 0.0)));
        }
        EXPECT_LE(largestDifference(decode(*decoderOf(48000, left.size()), clip.adts, 700), expected), 2) << layout;
    }
}

TEST_F(Aac, RecoversAtTheNextGoodFrameAfterDamage) {
    const Clip clip = makeClip(kMusic, 16000, {"-aac_pns", "0", "-b:a", "32k"});
    const auto frames = clip.frames();
    const Samples sound = decode(*decoderOf(16000, 2), clip.adts, kWhole);
    std::mt19937 random(1);
    for (int round = 0; round < 400; ++round) {
        // The four frames behind the victim are needed too, so indices reach 23; two seconds at
        // 16000 Hz give more than 30 frames.
        const size_t victim = random() % 20;
        zr::Bytes stream(frames[victim].begin(), frames[victim].end());
        // The header stays sound, since a wrong length may rightly hold up the frames behind it.
        const auto somewhere = [&] { return 8 + random() % (stream.size() - 8); };
        // Rounds divisible by five cut the frame short, and the others flip one to four bits.
        for (int flips = round % 5; flips > 0; --flips)
            stream[somewhere()] ^= 1 << random() % 8;
        if (round % 5 == 0)
            stream.resize(somewhere());
        for (size_t i = 1; i <= 4; ++i)
            zr::ByteWriter(stream).bytes(frames[victim + i]);

        // The first good frame lacks its overlap, and a cut one may have passed for whole with that frame's bytes.
        const size_t length = (round % 5 == 0 ? 2 : 3) * 2 * kFrame;
        // A new decoder each round, so nothing carries over from earlier damage.
        const Samples ours = decode(*decoderOf(16000, 2), stream, 100);
        ASSERT_GE(ours.size(), length) << round;
        // Both spans end with frame victim + 4. For victim 7 with flipped bits, the reference is
        // the last 6144 of the first 12 * 2048 samples, that is frames 9 to 11. The same decoder
        // made both, so no difference is allowed.
        ASSERT_EQ(largestDifference(std::span(ours).last(length),
                                    std::span(sound).first((victim + 5) * 2 * kFrame).last(length)),
                  0)
            << round;
    }
    EXPECT_GT(m_errors, 100);
}

TEST_F(Aac, SurvivesRandomDamageToAnyByte) {
    const Clip clip = makeClip(kMusic, 16000, {"-b:a", "24k"});
    std::mt19937 random(2);
    for (int round = 0; round < 300; ++round) {
        zr::Bytes stream = round % 2 ? clip.adts : clip.raw();
        // From 1 to 1024 flips. Eleven is odd, so each count meets both the ADTS and the raw
        // stream.
        for (int flips = 1 << round % 11; flips > 0; --flips)
            stream[random() % stream.size()] ^= 1 << random() % 8;
        const auto decoder = decoderOf(16000, 2);
        // The sound is not checked; the round passes if the decoder neither crashes nor reads out
        // of bounds.
        decode(*decoder, stream, 1 + random() % 900);

        zr::Bytes config(1 + random() % 40);
        // std::ref lets the one generator advance; a copy would hand out the same bytes again
        // later.
        std::ranges::generate(config, std::ref(random));
        decoder->SetParam({QM2_CFG_COMMON_AUDIOSPECDATA, {config}});
        decoder->SetParam({QM2_CFG_COMMON_AUDIOSPECDATA, {.attachedFrame = stream}});
    }
    EXPECT_GT(m_errors, 300);
}

TEST_F(Aac, ResetForgetsTheOverlapAndPendingSound) {
    const Clip clip = makeClip(kMusic, 16000, {"-aac_pns", "0", "-b:a", "32k"});
    const auto decoder = decoderOf(16000, 2);
    zr::Bytes output(4100);
    EXPECT_EQ(decoder->DecodeFrame(clip.adts, m_consumed, std::span(output).first(8), m_produced),
              QM2_ERR_INVALID_PARAM);
    output.resize(3 * 4096 + 2052);
    EXPECT_EQ(decoder->DecodeFrame(clip.adts, m_consumed, output, m_produced), QM2_ERR_OUTPUT_TOO_SMALL);
    // Of 14340 bytes 14336 are filled, which is three and a half frames. Four frames are consumed,
    // so half a frame of sound is still waiting inside the decoder.
    EXPECT_EQ(m_produced, output.size() - 4);
    EXPECT_EQ(clip.adts.data() + m_consumed, clip.frames()[4].data());
    decoder->Reset();
    // Kept sound would lengthen the output and a kept overlap would alter its start. No SetParam
    // comes between, so Reset must keep the configuration.
    EXPECT_LE(largestDifference(decode(*decoder, clip.adts, kWhole), clip.expected), 2);
}

TEST_F(Aac, LearnsTheStreamFromItsFirstBytesOrFromARecordAtItsHead) {
    const Clip clip = makeClip(kMusic, 16000, {"-aac_pns", "0", "-ac", "1", "-b:a", "32000"});
    auto decoder = decoderFor({.dwAudioType = fourcc::kM4a});
    EXPECT_EQ(decoder->SetParam({QM2_CFG_COMMON_AUDIOSPECDATA, {.attachedFrame = clip.adts}}), QM2_OK);
    EXPECT_LE(largestDifference(decode(*decoder, clip.adts, 100), clip.expected), 2);

    zr::Bytes stream;
    // Four numbers, 20 zero bytes and 12 characters make the 48 bytes given as dwHeaderLength
    // below. The record's 16000 Hz and one channel contradict the 8000 Hz and two channels set
    // there, and must win.
    zr::ByteWriter(stream).u32le(2).u32le(16000).u32le(0).u32le(1).zeros(20).text("not pointers").bytes(clip.raw());
    decoder = decoderFor({.dwAudioType = fourcc::kAac, .dwChannel = 2, .dwSamplingRate = 8000, .dwHeaderLength = 48});
    EXPECT_LE(largestDifference(decode(*decoder, stream, 5), clip.expected), 2);
    EXPECT_EQ(m_errors, 0);
}

TEST_F(Aac, DoesNotOpenWithoutAUsableDescription) {
    zr::Bytes input(100), output(4096);
    // Created directly, since decoderFor() would already set a description.
    auto decoder = modulehub::create<IQM2Decoder>(m_hub.get(), fourcc::kDecoder, fourcc::kAac);
    EXPECT_EQ(decoder->DecodeFrame(input, m_consumed, output, m_produced), QM2_ERR_NOT_READY);
    decoder->SetParam({QM2_CFG_CODEC_AUDIOINFO, {.dwSamplingRate = 12345}});
    // 0x1214 reads as AAC LC, 44100 Hz, stereo, but its next bit is set, which asks for frames of
    // 960 samples.
    EXPECT_EQ(decoder->SetParam({QM2_CFG_COMMON_AUDIOSPECDATA, {{0x12, 0x14}}}), QM2_ERR_NOT_INIT);
    EXPECT_EQ(decoder->DecodeFrame({}, m_consumed, output, m_produced), QM2_ERR_INVALID_PARAM);
    EXPECT_EQ(decoder->DecodeFrame(input, m_consumed, output, m_produced), QM2_ERR_NOT_INIT);
    EXPECT_EQ(m_consumed + m_produced, 0u);
}

} // namespace
