/*
 * Checks what the decoder learns about a stream before it decodes any sound. Configurations and
 * headers are spelt bit by bit, then given to the parser or the probe, and the fields they fill in
 * are compared with the expected ones. The tables also hold inputs that are cut short or use
 * reserved values, for which the exact refusal is checked.
 */
#include "Bits.h"
#include "engine/plugins/SoundUnpack/aac/AacDec.h"

#include <gtest/gtest.h>

namespace {

using namespace aac;

/// Object type, rate and channels.
using Summary = std::optional<std::tuple<uint32_t, uint32_t, uint32_t>>;

// The fields common to the cases; most then add three zero bits, the flags that end a plain
// configuration.
Bits config(unsigned objectType, unsigned rateIndex, unsigned channels) {
    return Bits().put(5, objectType).put(4, rateIndex).put(4, channels);
}

TEST(AacConfig, DescribesTheCoreOfEachKindOfStream) {
    // The last field says whether a decoder opens. That differs from being understood: 12345 Hz is
    // parsed but not opened.
    const std::tuple<const char*, Bits, Summary, bool> cases[] = {
        {"LC", config(2, 4, 2).put(3, 0), {{2, 44100, 2}}, true},
        {"Main is taken for LC", config(1, 11, 1).put(3, 0), {{2, 8000, 1}}, true},
        {"SBR", config(5, 6, 2).put(4, 3).put(5, 2).put(3, 0), {{2, 24000, 2}}, true},
        {"a program", config(2, 3, 0).put(3, 0).program({{true, 0}, {true, 1}}), {{2, 48000, 4}}, true},
        {"a spelt-out rate", Bits().put(5, 2).put(4, 15).put(24, 32000).put(4, 1).put(3, 0), {{2, 32000, 1}}, true},
        {"an odd rate", Bits().put(5, 2).put(4, 15).put(24, 12345).put(4, 1).put(3, 0), {{2, 12345, 1}}, false},
        {"error resilience", config(17, 3, 1).put(3, 0).put(2, 0), {{17, 48000, 1}}, false},
        {"960 samples", config(2, 4, 2).put(3, 4), {}, false},
        {"a reserved rate", config(2, 12, 2).put(3, 0), {}, false},
        {"a reserved layout", config(2, 4, 8).put(3, 0), {}, false},
        {"a cut program", config(2, 3, 0).put(3, 0).put(16, 0), {}, false},
        {"nothing", Bits(), {}, false},
    };
    for (const auto& [name, bits, expected, opens] : cases) {
        AacStreamInfo info;
        const bool isUnderstood = AacDecGetStreamInfo(bits.bytes(), info);
        // If the parse fails, an empty Summary is compared, so what it left in `info` does not
        // matter.
        EXPECT_EQ(isUnderstood ? Summary({info.objectType, info.sampleRate, info.channels}) : Summary(), expected)
            << name;
        EXPECT_EQ(AacDecOpen(info, {}) != nullptr, opens) << name;
    }
}

TEST(AacConfig, NotesSbrThatIsSignalledAtTheEnd) {
    AacSpecificConfig parsed;
    // The LC configuration is complete after its three flags. The sync word 0x2B7, object type 5
    // and a set flag then announce SBR behind it.
    const Bits bits = config(2, 8, 1).put(3, 0).put(11, 0x2B7).put(5, 5).put(1, 1).put(4, 3);
    ASSERT_EQ(AacParseAudioSpecificConfig(bits.bytes(), parsed), ConfigResult::Ok);
    EXPECT_EQ(std::tuple(parsed.sampleRate, parsed.hasSbr, parsed.sbrSampleRate), std::tuple(16000u, true, 32000u));
}

// The header is told of eight bytes after it, and the 64 zero bits are those bytes.
Bits adts(unsigned rateIndex, unsigned channels) {
    Bits bits;
    for (const uint8_t byte : mpeg4audio::adtsHeader(rateIndex, channels, 8))
        bits.put(8, byte);
    return bits.put(64, 0);
}

TEST(AacProbe, RecognisesAStreamFromItsFirstBytes) {
    // The size has seven bits to a byte, so 0x0101 means 128 + 1. The case below fills it with a
    // 15-byte ADTS frame and 114 zeros, and the header that counts comes after them.
    const Bits id3 = Bits().put(24, 'ID3').put(24, 0).put(32, 0x0101); // of 129 bytes
    // Ends where the program should begin, so on its own it serves as the cut header.
    const Bits adif = Bits().put(32, 'ADIF').put(3, 0).put(1, 0).put(23, 64000).put(4, 0).put(20, 0);
    const std::tuple<const char*, Bits, ProbeResult, uint32_t, uint32_t, HeaderType> cases[] = {
        {"ADTS far in", Bits().put(6000 * 8, 0).put(adts(8, 1)), ProbeResult::Ok, 16000, 1, HeaderType::Adts},
        {"a tag with a header in it", Bits(id3).put(adts(8, 1)).put(114 * 8, 0).put(adts(4, 0)), ProbeResult::Ok, 44100,
         2, HeaderType::Adts},
        {"ADIF", Bits(adif).program({{false, 0}, {true, 0}}), ProbeResult::Ok, 48000, 3, HeaderType::Adif},
        {"cut ADIF", adif, ProbeResult::BadAdifHeader, 0, 0, {}},
        {"a cut tag", id3, ProbeResult::BadTag, 0, 0, {}},
        {"7350 Hz", adts(12, 1), ProbeResult::NoHeader, 0, 0, {}},
        {"too little", Bits().put(72, 0), ProbeResult::TooShort, 0, 0, {}},
    };
    for (const auto& [name, bits, result, rate, channels, type] : cases) {
        AacStreamInfo info;
        EXPECT_EQ(AacProbeStream(bits.bytes(), info), result) << name;
        // Compared after a failure too: rate and channels must then be 0.
        EXPECT_EQ(std::tuple(info.sampleRate, info.channels, info.headerType), std::tuple(rate, channels, type))
            << name;
    }
}

} // namespace
