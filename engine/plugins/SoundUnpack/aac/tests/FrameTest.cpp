// Frames spelt by hand, for the syntax that ffmpeg's encoder never writes. All are at 48 kHz.
#include "Bits.h"
#include "engine/plugins/SoundUnpack/aac/AacDec.h"
#include "engine/plugins/SoundUnpack/aac/AacDecContext.h"
#include "tests/support/Sound.h"

#include <gmock/gmock.h>

namespace {

using namespace aac;
using Pcm = test::Samples;

// Must name the same rate as kStream, since withProgram and the ADTS headers are built from it.
constexpr uint32_t kRateIndex = 3;
const AacStreamInfo kStream{.sampleRate = 48000};

// Four zero bits stand for the reserved bit, an only-long sequence and the sine shape; the last
// bit says that there is no prediction.
Bits longWindow(unsigned bands) {
    return Bits().put(4, 0).put(6, bands).put(1, 0);
}

/// A channel's stream from its sections on: one band with the values 1, 0, -1, 1, and `tools` (pulses, TNS, gain
/// control) in between.
Bits oneBand(const Bits& tools = Bits().put(3, 0)) {
    // Codebook 1, one band long, with no step from the global gain. The first band at 48 kHz is
    // four wide, so one codeword fills it, and codebook 1 holds signed values, so no sign bits
    // follow.
    return Bits().put(4, 1).put(5, 1).scaleStep(0).put(tools).code(Codebook::spectrum(1), {1, 0, -1, 1});
}

Bits stream(unsigned gain, const Bits& body = oneBand()) {
    return Bits().put(8, gain).put(longWindow(1)).put(body);
}

Bits single(unsigned gain = 180, unsigned tag = 0, const Bits& body = oneBand()) {
    return Bits().put(3, 0).put(4, tag).put(stream(gain, body));
}

/// A pair with a common window of one band.
Bits pair(const Bits& mask, const Bits& left, const Bits& right) {
    // Element 1 with tag 0 and the common-window bit set. The window is therefore sent once, and
    // each channel begins with its gain and goes straight on to its sections.
    return Bits()
        .put(3, 1)
        .put(4, 0)
        .put(1, 1)
        .put(longWindow(1))
        .put(mask)
        .put(8, 180)
        .put(left)
        .put(8, 180)
        .put(right);
}

Bits repeated(const Bits& element, int count) {
    Bits bits;
    while (count-- > 0)
        bits.put(element);
    return bits;
}

// The three-bit element 7 ends the frame; bytes() fills up the last byte with zeros.
zr::Bytes frame(Bits elements) {
    return elements.put(3, 7).bytes();
}

// The first call must take the whole input. Calls without input then fetch what did not fit into
// `output`, until nothing more is written, so a small capacity tests output in pieces.
Pcm decode(AacDecoder& decoder, const zr::Bytes& input, size_t capacity = 4096) {
    std::string pcm;
    zr::Bytes output(capacity);
    AacDecResult result = AacDecDecode(decoder, input, output);
    EXPECT_EQ(result.used, input.size());
    for (; result.written > 0; result = AacDecDecode(decoder, {}, output))
        pcm.append(output.begin(), output.begin() + result.written);
    return test::toSamples(pcm);
}

Pcm decode(const Bits& elements, const AacOutputFormat& format = {}, const AacStreamInfo& info = kStream) {
    const Pcm pcm = decode(*AacDecOpen(info, format), frame(elements));
    // Many tests compare two decoded results, and two silent ones would be equal whatever went
    // wrong.
    EXPECT_GT(test::rootMeanSquare(pcm), 50);
    return pcm;
}

// Picks one channel from interleaved stereo: 0 for the left, 1 for the right.
Pcm everyOther(const Pcm& pcm, size_t first) {
    Pcm picked;
    for (size_t i = first; i < pcm.size(); i += 2)
        picked.push_back(pcm[i]);
    return picked;
}

// Pointwise hands over pairs of the actual and the expected sample. The 1.5 leaves room for both
// having been rounded.
MATCHER_P(IsTimes, factor, "") {
    return std::abs(std::get<0>(arg) - factor * std::get<1>(arg)) <= 1.5;
}

TEST(AacFrame, PassesOverElementsWithoutSound) {
    // The lengths use their escapes: 255 + 10 is 265 data bytes, and 15 + 3 - 1 is 17 fill bytes,
    // of which the type takes four bits. The coupling element has a pair with two gain lists and a
    // single target with one. The first of the three is not sent, the second is a common gain of
    // 5, and the third has one gain, -9, for the one band.
    const std::pair<const char*, Bits> cases[] = {
        {"long aligned data", Bits().put(3, 4).put(4, 0).put(1, 1).put(8, 255).put(8, 10).align().put(265 * 8, 1)},
        {"SBR", Bits().put(3, 6).put(4, 15).put(8, 3).put(4, 13).put(17 * 8 - 4, 99)},
        {"an empty fill", Bits().put(3, 6).put(4, 0)},
        {"ancillary data, then fill", Bits().put(3, 6).put(4, 6).put(8, 0x20).put(8, 3).put(24, 0xB0B0B0).put(8, 0)},
        {"a program not in force", Bits().put(3, 5).program({{true, 0}, {false, 0}})},
        {"coupling", Bits()
                         .put(3, 2)
                         .put(5, 0)
                         .put(3, 1)
                         .put(7, 0b1'0000'11)
                         .put(5, 0)
                         .put(4, 0)
                         .put(stream(200))
                         .put(1, 1)
                         .scaleStep(5)
                         .put(1, 0)
                         .scaleStep(-9)},
    };
    // Each element is copied, as put changes it. The sound after it comes out right only if the
    // decoder resumes at the exact bit where the element ends.
    for (auto [name, element] : cases)
        EXPECT_TRUE(decode(element.put(single())) == decode(single())) << name;
}

TEST(AacFrame, PulsesRaiseMagnitudes) {
    // Three pulses from band 0 on, at the positions 0, 1 and 2 with the amplitudes 3, 2 and 1.
    // They turn 1, 0, -1, 1 into 4, -2, -2, 1.
    const Bits pulses =
        Bits().put(1, 1).put(2, 2).put(6, 0).put(5, 0).put(4, 3).put(5, 1).put(4, 2).put(5, 1).put(4, 1);
    // The same four values sent directly, as two pairs of codebook 5.
    const Bits same = Bits()
                          .put(4, 5)
                          .put(5, 1)
                          .scaleStep(0)
                          .put(3, 0)
                          .code(Codebook::spectrum(5), {4, -2})
                          .code(Codebook::spectrum(5), {-2, 1});
    EXPECT_TRUE(decode(single(170, 0, oneBand(Bits(pulses).put(2, 0)))) == decode(single(170, 0, same)));
}

TEST(AacFrame, DynamicRangeControlHoldsForLaterFramesAndSparesExcludedChannels) {
    // The fields after the count add up to 32 bits, the four bytes it announces. The nine bits are
    // the exclusion flag, seven channels of which the second is set, and no further mask.
    const auto payload = [](bool attenuates, unsigned control) { // with the second channel excluded, and level 80
        return Bits()
            .put(3, 6)
            .put(4, 4)
            .put(4, 11)
            .put(1, 0)
            .put(9, 0b1'0100000'0)
            .put(1, 0)
            .put(1, 1)
            .put(8, 80 << 1)
            .put(1, attenuates)
            .put(7, control);
    };
    const Bits channels = single().put(single());
    // A control of 24 is a factor of two, so attenuating by 24 gives 0.5 and raising by 12 gives
    // the square root of 2.
    for (const auto& [attenuates, control, factor] : {std::tuple{true, 24, 0.5}, {false, 12, std::sqrt(2.0)}}) {
        const auto plain = AacDecOpen(kStream, {}), controlled = AacDecOpen(kStream, {});
        // The second round sends no payload, so its factor can come only from what the first one
        // left behind.
        for (Bits head : {payload(attenuates, control), Bits()}) {
            // The plain decoder gets the same frames, because a frame's output also depends on the
            // one before it.
            const Pcm expected = decode(*plain, frame(channels)), ours = decode(*controlled, frame(head.put(channels)));
            EXPECT_THAT(everyOther(ours, 0), testing::Pointwise(IsTimes(factor), everyOther(expected, 0)));
            EXPECT_TRUE(everyOther(ours, 1) == everyOther(expected, 1));
        }
        // After a reset the output must equal a new decoder's, with neither the control nor the
        // previous frame's overlap left.
        AacDecReset(*controlled);
        EXPECT_TRUE(decode(*controlled, frame(channels)) == decode(channels));
    }
}

TEST(AacFrame, TheMaskTurnsIntensityOverAndSharesNoise) {
    const Bits none = Bits().put(2, 0), flagged = Bits().put(2, 1).put(1, 1), all = Bits().put(2, 2);
    // Position 4 halves the left channel, and codebook 14 also turns the sign. A flag for the band
    // turns it once more, but mode 2, which covers all bands, does not.
    for (const auto& [codebook, mask, factor] :
         {std::tuple{15, none, 0.5}, {14, none, -0.5}, {14, flagged, 0.5}, {15, all, 0.5}}) {
        // The right channel has an intensity position and no spectrum, so its sound is wholly
        // derived from the left.
        const Pcm pcm = decode(pair(mask, oneBand(), Bits().put(4, codebook).put(5, 1).scaleStep(4).put(3, 0)));
        EXPECT_THAT(everyOther(pcm, 1), testing::Pointwise(IsTimes(factor), everyOther(pcm, 0)));
    }
    // The sent 256 means no change, so both channels have a noise energy of 180 - 90 = 90. Equal
    // energies leave the random values as the one thing that can differ.
    const Bits noise = Bits().put(4, 13).put(5, 1).put(9, 256).put(3, 0);
    for (const auto& [mask, isShared] : {std::pair{none, false}, {flagged, true}, {all, true}}) {
        const Pcm pcm = decode(pair(mask, noise, noise));
        EXPECT_EQ(everyOther(pcm, 0) == everyOther(pcm, 1), isShared);
    }
}

// A channel configuration of 0 says that a program follows; the seven zero bits are that and the
// three flags.
AacStreamInfo withProgram(const std::vector<std::pair<bool, unsigned>>& front) {
    AacStreamInfo info;
    AacDecGetStreamInfo(Bits().put(5, 2).put(4, kRateIndex).put(7, 0).program(front).bytes(), info);
    return info;
}

TEST(AacFrame, AProgramPlacesTheChannelsAndTheSeventhIsOnlyParsed) {
    const Pcm expected = decode(single(180).put(single(170)));
    // The stream sends tag 3 first, but the program lists tag 5 first, so the louder element must
    // still come out as the left channel.
    EXPECT_TRUE(decode(single(170, 3).put(single(180, 5)), {}, withProgram({{false, 5}, {false, 3}})) == expected);
    // Five more elements make seven channels, and the output must remain that of the first two.
    EXPECT_TRUE(decode(single(180).put(single(170)).put(repeated(single(150), 5))) == expected);

    zr::Bytes output(4096);
    // Two single elements in front are reported as needing pairing, even by a call without input.
    EXPECT_TRUE(AacDecDecode(*AacDecOpen(withProgram({{false, 0}, {false, 1}}), {}), {}, output).needsPairing);
}

TEST(AacFrame, NamesWhatIsWrongWithAFrame) {
    // A single element up to its gain, for cases that spell the window themselves.
    const Bits head = Bits().put(7, 0).put(8, 180);
    // {16, 0} has one value that is not zero, so one sign bit follows; each case then adds the
    // escape itself.
    const Bits escape =
        Bits().put(4, 11).put(5, 1).scaleStep(0).put(3, 0).code(Codebook::spectrum(11), {16, 0}).put(1, 0);
    // The band is four wide, so a second pair has to follow the escaped one.
    const Bits lastPair = Bits().code(Codebook::spectrum(11), {0, 0});
    const Bits aPair = pair(Bits().put(2, 0), oneBand(), oneBand());
    // Most cases sit just past a limit: gain 250 and a step of 6 make 256, and start band 49 at 48
    // kHz is offset 1024. The escape with eight ones and twelve set bits is 8191 and still passes,
    // while nine ones fail.
    const std::tuple<const char*, Bits, FrameCode> cases[] = {
        {"no channel", Bits().put(3, 6).put(4, 0), FrameCode::ChannelCount},
        {"prediction", Bits(head).put(4, 0).put(6, 1).put(1, 1), FrameCode::Prediction},
        {"50 bands of 49", Bits(head).put(longWindow(50)), FrameCode::BeyondBands},
        {"an endless section", single(180, 0, Bits().put(4, 1).put(25, 0x1FFFFFF)), FrameCode::BeyondSpectrum},
        {"endless empty sections", single(180, 0, Bits().put(130 * 9, 0)), FrameCode::BeyondSpectrum},
        {"scale factor 256", single(250, 0, Bits().put(4, 1).put(5, 1).scaleStep(6)), FrameCode::ScaleFactorRange},
        {"a pulse at 1024", single(180, 0, oneBand(Bits().put(3, 4).put(6, 49).put(9, 1).put(2, 0))),
         FrameCode::BeyondSpectrum},
        {"a pulse in short windows", Bits(head).put(4, 4).put(11, 0).put(3, 4).put(15, 0).put(2, 0),
         FrameCode::PulseInShortWindows},
        {"gain control", single(180, 0, oneBand(Bits().put(3, 1))), FrameCode::Skipped},
        {"the longest escape, at the highest gain",
         single(255, 0, Bits(escape).put(9, 0x1FE).put(12, 0xFFF).put(lastPair)), FrameCode::Ok},
        {"a longer escape", single(180, 0, Bits(escape).put(10, 0x3FE).put(13, 0).put(lastPair)),
         FrameCode::EscapeTooLong},
        {"49 elements", repeated(single(), 49), FrameCode::ElementCount},
        {"66 channels", repeated(aPair, 33), FrameCode::Skipped},
        {"a program of 90 channels", Bits().put(3, 5).program({15, {true, 0}}, 15).put(aPair), FrameCode::BadPosition},
        {"the seventh channel in front", repeated(single(180, 1), 6).put(single(180, 0)), FrameCode::BadPosition},
    };
    for (const auto& [name, elements, code] : cases) {
        // Each case gets a new context, so that a failed frame cannot affect the next. The frame
        // is decoded directly because the test needs its exact code.
        const auto context = std::make_unique<AacDecContext>(withProgram({{false, 0}, {false, 1}}), kRateIndex);
        EXPECT_EQ(context->AacDecodeFrame(frame(elements)).code, code) << name;
    }
}

TEST(AacFrame, AdtsSkipsGarbageOtherRatesAndTheCrc) {
    const zr::Bytes block = frame(single());
    const auto adts = [&](uint32_t rateIndex) {
        const auto header = mpeg4audio::adtsHeader(rateIndex, 1, 2 + block.size());
        zr::Bytes bytes(header.begin(), header.end());
        // Clearing the lowest bit of the second byte announces a CRC. The two bytes added next
        // take its place, and the length given to the header counts them.
        bytes[1] &= 0xFE;
        bytes.resize(bytes.size() + 2, 0xCC);
        bytes.insert(bytes.end(), block.begin(), block.end());
        return bytes;
    };
    // The first frame names another rate than the decoder was opened with, so it has to be passed
    // over as garbage.
    zr::Bytes input = adts(kRateIndex + 1), output(4096);
    const size_t garbage = input.size();
    std::ranges::copy(adts(kRateIndex), std::back_inserter(input));

    const auto decoder = AacDecOpen({.sampleRate = 48000, .headerType = HeaderType::Adts}, {});
    // With the last byte held back, the call may use up the garbage but must leave the unfinished
    // frame unread and write nothing.
    const AacDecResult early = AacDecDecode(*decoder, std::span(input).first(input.size() - 1), output);
    EXPECT_EQ(std::tuple(early.status, early.used, early.written), std::tuple(AacStatus::Ok, garbage, 0u));
    EXPECT_TRUE(decode(*decoder, input) == decode(single()));
}

TEST(AacOutput, ConvertsChannelsAndLowersTheRate) {
    const Bits stereo = single(180).put(single(172));
    const Pcm left = decode(single(180)), right = decode(single(172));
    Pcm doubled, mixed, twoThirds;
    for (size_t i = 0; i < left.size(); ++i) {
        doubled.insert(doubled.end(), 2, left[i]);
        // The mean is cut towards zero, and the exact comparison below relies on the decoder doing
        // the same.
        mixed.push_back((left[i] + right[i]) / 2);
    }
    // At 32 kHz each output sample lies one and a half input samples after the last, so positions
    // are counted in halves. Position 3 is the rounded mean of samples 1 and 2, while position 6
    // is sample 3 itself.
    for (size_t halves = 0; halves / 2 < left.size() - 1; halves += 3)
        twoThirds.push_back((left[halves / 2] + left[(halves + 1) / 2] + 1) >> 1);

    EXPECT_TRUE(decode(single(180), {.channels = 2}) == doubled);
    EXPECT_TRUE(decode(stereo, {.channels = 1}) == mixed);
    // A higher rate than the stream's is not produced: the samples come out unchanged.
    EXPECT_TRUE(decode(single(180), {.sampleRate = 96000}) == left);
    // With room for 14 bytes a call, the conversion must keep its place between samples from one
    // call to the next.
    EXPECT_TRUE(decode(*AacDecOpen(kStream, {.sampleRate = 32000}), frame(single(180)), 14) == twoThirds);
    EXPECT_TRUE(everyOther(decode(stereo, {.sampleRate = 24000}), 1) == everyOther(right, 0));
    // Mixing and halving the rate together may round differently from `mixed`, hence the
    // tolerance.
    EXPECT_THAT(decode(stereo, {1, 24000}), testing::Pointwise(IsTimes(1), everyOther(mixed, 0)));
}

} // namespace
