/*
 * Checks the H.264 and H.265 readers in three ways: against ffprobe on clips that ffmpeg encodes,
 * against units spelt out bit by bit, and for overruns on cut or damaged data. unit() builds the
 * hand-made streams, and probeAll() runs the readers with their results ignored. The Encoded
 * fixture makes its clip anew for each test, so a test may shorten m_stream. ffprobe supplies the
 * expected size, aspect and level, the parameter table the profile.
 */
#include "base/Files.h"
#include "engine/common/bitstream/AnnexB.h"
#include "engine/common/bitstream/H264Probe.h"
#include "engine/common/bitstream/ParameterSets.h"
#include "engine/common/bitstream/RecoveryPoint.h"
#include "tests/support/Environment.h"
#include "tests/support/Media.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>

using namespace bitstream;

namespace {

using Stream = std::vector<uint8_t>;

Stream load(const std::filesystem::path& file) {
    const std::string bytes = zr::readFile(file).value();
    return {bytes.begin(), bytes.end()};
}

/// A start code and a unit spelt in bits, with its stop bit and emulation prevention added.
Stream unit(std::string bits) {
    std::erase(bits, ' ');
    bits += '1';
    // Zeros after the stop bit fill up the last byte. Bits that already ended on a byte boundary
    // get a further byte, 10000000.
    bits.resize((bits.size() + 7) / 8 * 8, '0');
    Stream bytes{0, 0, 1};
    for (size_t at = 0; at < bits.size(); at += 8) {
        const auto byte = static_cast<uint8_t>(std::stoi(bits.substr(at, 8), nullptr, 2));
        // A byte of 0 to 3 behind two zero bytes could be taken for a start code, so a 3 goes in
        // between: 0 0 1 is written as 0 0 3 1. The 1 that ends the start code keeps its own zeros
        // out of this test.
        if (byte <= 3 && bytes.end()[-1] == 0 && bytes.end()[-2] == 0)
            bytes.push_back(3);
        bytes.push_back(byte);
    }
    return bytes;
}

Stream operator+(Stream a, const Stream& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// Everything that reads a stream. The copy is exactly as long as the data, so that the sanitizer sees any overrun.
void probeAll(const Stream copy) {
    // No result is checked: a reader may accept or refuse the data, but must stay inside it.
    const int size = static_cast<int>(copy.size());
    uint32_t a = 0, b = 0;
    H264Size pair;
    H264SliceParams params;
    int offsets[4];
    KXC_H264_FindStartCodes(copy.data(), size, offsets, 4);
    KXC_H264_GetProfile(&a, copy.data(), size);
    KXC_H264_GetLevel(&a, &b, copy.data(), size);
    KXC_H264_GetRefFrameCount(&a, copy.data(), size);
    KXC_H264_GetParamForSliceStructure(&params, copy.data(), size);
    KXC_H264_GetAspectRatio(&pair, copy.data(), size);
    KXC_H264_GetSliceType(copy.data(), size);
    KXC_H264_GetNalSliceType(copy.data(), size);
    KXC_H264_IsDisposableBFrame(copy.data(), size);
    KXC_H264_GetSliceStructure(copy.data(), size, 4, 0);
    findH265Sps(copy);
    for (NalReader reader(copy); reader.next();) {
    }
}

// One clip to encode and what its parameter set must say. The name becomes the suffix of the
// test's name, and the options also decide the codec, because SetUp looks for libx264 among them.
struct Encoding {
    const char* name;
    const char* size;
    test::Command options;
    uint32_t profile;
    bool interlaced = false;
};

class Encoded : public testing::TestWithParam<Encoding> {
protected:
    void SetUp() override {
        m_isH264 = std::ranges::count(GetParam().options, "libx264") != 0;
        test::Command arguments{
            "-f",        "lavfi",    "-i",       std::string("testsrc2=rate=30:size=") + GetParam().size,
            "-frames:v", "2",        "-threads", "1",
            "-preset",   "superfast"};
        // The case's own options follow the shared ones, so ffmpegMake receives one command line
        // with the codec and filters last.
        arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
        m_file = test::ffmpegMake(arguments, m_isH264 ? ".h264" : ".hevc");
        m_stream = load(m_file);
    }

    // Reduces the result of either codec to the common Sps. Tests that need H.264 details, such as
    // nalRefIdc, call findH264Sps themselves.
    Sps parse(Bytes stream) const { return m_isH264 ? Sps(findH264Sps(stream)) : Sps(findH265Sps(stream)); }

    bool m_isH264 = false;
    std::filesystem::path m_file;
    Stream m_stream;
};

TEST_P(Encoded, AgreesWithFfprobe) {
    const auto facts = test::ffprobe(m_file, "stream=width,height,sample_aspect_ratio,level");
    // Builds the strings in the order of the ffprobe query, with the aspect as 12:11, so that
    // whole vectors can be compared.
    const auto describe = [](uint32_t width, uint32_t height, Ratio aspect, uint32_t level) {
        using std::to_string;
        return std::vector{to_string(width), to_string(height),
                           to_string(aspect.numerator) + ":" + to_string(aspect.denominator), to_string(level)};
    };
    const Sps sps = parse(m_stream);
    ASSERT_EQ(sps.stage, SpsStage::Complete);
    EXPECT_EQ(describe(sps.width, sps.height, sps.sampleAspect.value(), sps.level), facts);
    EXPECT_EQ(sps.profile, GetParam().profile);
    // H.264 counts two ticks, one per field, for each frame, so 30 frames a second give a tick of
    // 1/60. H.265 counts one tick per frame.
    EXPECT_EQ(sps.tickSeconds, (Ratio{1, m_isH264 ? 60u : 30u}));
    if (!m_isH264) {
        const Bytes pps = seekNal(m_stream, [](uint8_t header) { return h265::nalType(header) == h265::kPps; });
        // The found unit runs on to the end of the stream, so it is cut at the next start code, or
        // kept whole when it is the last.
        const Bytes whole = pps.first(findStartCode(pps).value_or(pps.size()));
        EXPECT_TRUE(parseH265Pps(whole).valid);
        // Three bytes hold the two-byte H.265 unit header and a single byte of payload, too little
        // for a picture parameter set.
        EXPECT_FALSE(parseH265Pps(whole.first(3)).valid);
        return;
    }
    EXPECT_EQ(findH264Sps(m_stream).nalRefIdc, 3U);

    // Only a parser that has counted every bit right ends on the stop bit.
    EXPECT_TRUE(findH264Sps(m_stream).validTrailingBits);
    const int length = static_cast<int>(m_stream.size());
    H264Size size, aspect;
    H264SliceParams slice;
    uint32_t profile = 0, level = 0, flags = 0;
    // Of the H.264 cases High444 has a profile above 144, namely 244: KXC_H264_GetProfile must
    // refuse it although findH264Sps has read it completely. The return below then skips the other
    // calls for it.
    EXPECT_EQ(KXC_H264_GetProfile(&profile, m_stream.data(), length), sps.profile > 144 ? kH264BadData : 0);
    if (sps.profile > 100)
        return;
    EXPECT_EQ(KXC_H264_GetPictureSize(&size, m_stream.data(), length), 0);
    EXPECT_EQ(KXC_H264_GetAspectRatio(&aspect, m_stream.data(), length), 0);
    EXPECT_EQ(KXC_H264_GetLevel(&level, &flags, m_stream.data(), length), 0);
    EXPECT_EQ(KXC_H264_GetParamForSliceStructure(&slice, m_stream.data(), length), 0);
    // The same facts once more, this time from the separate KXC calls instead of the Sps.
    EXPECT_EQ(describe(size.width, size.height, {aspect.width, aspect.height}, level), facts);
    EXPECT_EQ(profile, GetParam().profile);
    EXPECT_EQ(slice.frameMbsOnly, !GetParam().interlaced);
}

TEST_P(Encoded, IsNeverMisreadWhenCutShortNorOverrunWhenDamaged) {
    // Each length up to this size is copied and parsed, so the work grows with its square. The
    // minimum keeps resize from padding a shorter clip with zeros.
    m_stream.resize(std::min<size_t>(m_stream.size(), 1200));
    const Sps whole = parse(m_stream);
    for (size_t length = 0; length <= m_stream.size(); ++length) {
        const Stream cut(m_stream.begin(), m_stream.begin() + length);
        probeAll(cut);
        // A cut stream may stop at an earlier stage, which is fine. Once it claims to have reached
        // the size, that size must be the one of the whole stream, not one read from missing bits.
        if (const Sps sps = parse(cut); sps.reached(SpsStage::Size)) {
            ASSERT_EQ(std::pair(sps.width, sps.height), std::pair(whole.width, whole.height)) << length;
        }
    }
    // The default seed repeats the same damage in each run, so a failure can be reproduced.
    std::minstd_rand random;
    for (int round = 0; round < 3000; ++round) {
        Stream damaged(m_stream.begin(), m_stream.begin() + 120);
        // Four random bits are flipped in the first 120 bytes, where the parameter sets begin. Two
        // flips may hit the same bit and cancel out. Sizes are not compared, since a damaged set
        // may validly spell another one.
        for (int flips = 0; flips < 4; ++flips)
            damaged[random() % damaged.size()] ^= 1 << random() % 8;
        probeAll(damaged);
    }
}

// Sizes that are not whole macroblocks exercise the cropping offsets: 1080 lines are coded as 68
// rows of 16, which is 1088, less 8. In the interlaced case one vertical step is 4 lines, so 572
// is 576 less one step. Other cases add aspect ratios, HRD parameters, scaling lists and 4:4:4
// chroma, each of which shifts the fields behind it.
INSTANTIATE_TEST_SUITE_P(
    Streams, Encoded,
    testing::Values(
        Encoding{"Baseline", "176x144", {"-c:v", "libx264", "-profile:v", "baseline", "-vf", "setsar=12/11"}, 66},
        Encoding{"Main", "640x360", {"-c:v", "libx264", "-profile:v", "main", "-vf", "setsar=7/5"}, 77},
        Encoding{"HighWithHrd",
                 "322x182",
                 {"-c:v", "libx264", "-x264-params", "nal-hrd=vbr:vbv-maxrate=500:vbv-bufsize=500"},
                 100},
        Encoding{"Cropped1080", "1920x1080", {"-c:v", "libx264", "-colorspace", "bt709"}, 100},
        Encoding{"Interlaced", "720x572", {"-c:v", "libx264", "-x264-params", "interlaced=1"}, 100, true},
        Encoding{"Matrices", "320x180", {"-c:v", "libx264", "-x264-params", "cqm=jvt"}, 100},
        Encoding{"High444", "322x182", {"-c:v", "libx264", "-pix_fmt", "yuv444p"}, 244},
        Encoding{"HevcCropped", "322x182", {"-c:v", "libx265", "-x265-params", "log-level=error:pools=1"}, 1},
        Encoding{
            "HevcLayersAndHrd",
            "320x180",
            {"-c:v", "libx265", "-pix_fmt", "yuv420p10le", "-vf", "setsar=7/5", "-x265-params",
             "log-level=error:pools=1:temporal-layers=1:scaling-list=default:hrd=1:vbv-maxrate=500:vbv-bufsize=500"},
            2}),
    [](const auto& info) { return info.param.name; });

// The encoder above puts its matrices into the picture parameter set, so this one is spelt out.
TEST(H264Probe, SkipsScalingListsAndEscapeBytes) {
    const std::string fullList = "1" + std::string(64, '1'); // present; 64 deltas of 0
    // The code 000010011 is number 18, which as a signed value is -9. The scale goes from 8 to 9
    // and then to 0, which ends the list after two deltas; a reader that expects all 16 loses its
    // place.
    const std::string shortList = "1 010 000010011";         // +1, then -9 to a scale of 0
    // A signed code with 24 leading zeros, worth 8388608. Its second run of zeros covers two whole
    // bytes and is followed by a byte of 3, which makes unit() insert an escape byte.
    const std::string largeOffset = std::string(24, '0') + "1" + std::string(24, '0');
    // Eight list flags follow the matrix flag: the first and sixth lists are short, the seventh is
    // the full one for 8x8 blocks, and the others are absent. The two size codes near the end are
    // 9 and 7, each one less than the count of macroblocks.
    const Stream sps = unit("01100111 01100100 00001100 00011111 1 010 1 1 0" // High, flags 4 and 5, level 31, 4:2:0
                            "1" +
                            shortList + "0000" + shortList + fullList + "0" + "1 010 0" + largeOffset +
                            "1 1"                               // picture order type 1
                            "00100 0 0001010 0001000 1 1 0 0"); // 3 references, 10 x 8 macroblocks
    // A picture parameter set and the beginning of an IDR slice, for ffprobe. The calls further
    // down get the sequence parameter set alone.
    const Stream slice = unit("01101000 1 1 0 0 1 1 1 0 00 1 1 1 0 0 0") + unit("01100101 1 011 1 0000 1");
    const auto file = test::scratchFile(".h264");
    const Stream stream = sps + slice;
    zr::writeFile(file, {reinterpret_cast<const char*>(stream.data()), stream.size()});
    const auto probed =
        test::run({"ffprobe", "-v", "quiet", "-show_entries", "stream=width,height", "-of", "csv=p=0", file});
    EXPECT_EQ(probed.output, "160,128\n");

    H264Size size, aspect;
    uint32_t references = 0;
    const int length = static_cast<int>(sps.size());
    // Makes sure that the set does contain an escape byte; without one the test would no longer
    // cover its removal.
    ASSERT_NE(std::ranges::search(sps, Stream{0, 0, 3}).size(), 0u);
    EXPECT_EQ(KXC_H264_GetPictureSize(&size, sps.data(), length), 0);
    EXPECT_EQ(std::pair(size.width, size.height), std::pair(160u, 128u));
    EXPECT_EQ(KXC_H264_GetRefFrameCount(&references, sps.data(), length), 0);
    EXPECT_EQ(references, 3u);
    EXPECT_EQ(KXC_H264_GetAspectRatio(&aspect, sps.data(), length), 0);
    EXPECT_EQ(aspect.width, kH264NoAspectRatio);
    // The fields fill 216 bits, exactly 27 bytes before escaping, so the last byte holds nothing
    // but the stop bit. Each prefix tried here lacks at least one more byte, the one in which the
    // height ends, and must be refused.
    for (int cut = 0; cut < length - 1; ++cut)
        EXPECT_EQ(KXC_H264_GetPictureSize(&size, Stream(sps.begin(), sps.begin() + cut).data(), cut), kH264BadData)
            << cut;
}

TEST(H264Probe, TellsTheSliceTypesThatFfprobeSees) {
    const auto file =
        test::ffmpegMake({"-f", "lavfi", "-i", "testsrc2=size=160x90", "-frames:v", "20", "-threads", "1", "-c:v",
                          "libx264", "-x264-params", "bframes=2:b-adapt=0:b-pyramid=none:keyint=10"},
                         ".h264");
    // Types are counted rather than compared in sequence, because ffprobe lists frames in display
    // order while the stream holds them in decoding order. The counts match as long as each
    // picture is a single slice.
    std::map<char, int> expected, found;
    for (const std::string& type : test::ffprobe(file, "frame=pict_type"))
        ++expected[type.front()];

    const Stream stream = load(file);
    for (NalReader reader(stream); const auto nal = reader.next();) {
        const uint8_t* start = stream.data() + nal->startCodeOffset;
        const int length = static_cast<int>(nal->startCodeSize + nal->bytes.size());
        const int type = KXC_H264_GetSliceType(start, length);
        // Parameter sets and other units without a slice end here, before the type is used as an
        // index.
        if (type == kH264BadData)
            continue;
        // Types 0, 1 and 2 are P, B and I, and 5 is an IDR slice, which ffprobe also calls I. A
        // type of 3 or 4 would add a question mark and make the maps differ.
        ++found["PBI??I"[type]];
        // With b-pyramid=none no B frame serves as a reference, so each one is disposable.
        EXPECT_EQ(KXC_H264_IsDisposableBFrame(start, length), type == kH264SliceB);
        EXPECT_EQ(KXC_H264_GetNalSliceType(nal->bytes.data(), static_cast<int>(nal->bytes.size())),
                  type == kH264SliceIdr ? kH264SliceI : type);
    }
    EXPECT_EQ(found, expected);
}

TEST(H264Probe, PairsFields) {
    // After the header byte come macroblock 0, slice type P, parameter set 0, a frame number of 4
    // bits, the field flag and, if that is set, the bottom flag. The 4 passed below is the width
    // of the frame number; another width would shift both flags.
    const Stream top = unit("01000001 1 1 1 0101 1 0 1111"), bottom = unit("01000001 1 1 1 0101 1 1 1111");
    const Stream frame = unit("01000001 1 1 1 0101 0 1111"), idr = unit("01100101 1 011 1111");
    const Stream switching = unit("00000001 1 00100 1 0101 0");
    // Two fields count as a pair when their parities differ, so top with top is refused. A frame
    // is answered from its first slice whatever follows, and slice type 3, the switching one, is
    // refused.
    const std::pair<Stream, int> cases[] = {
        {top + bottom, kH264BothFields}, {top + top, kH264BadData}, {top, kH264TopField},
        {bottom, kH264BottomField},      {frame + top, kH264Frame}, {idr, kH264SliceIdr},
        {switching, kH264BadData},
    };
    for (const auto& [stream, structure] : cases)
        EXPECT_EQ(KXC_H264_GetSliceStructure(stream.data(), static_cast<int>(stream.size()), 4, 0), structure);
}

TEST(RecoveryPoint, TellsTheKeyFramesOfOpenGroupsOfPictures) {
    // SEI messages: user data of two bytes, then a recovery point of 0 or 1 frames to recover.
    const Stream userData = unit("00000110 00000101 00000010 10101010 01010101");
    // Payload type 6 and size 1, then a count of 0 in a single bit. In oneFrame the code 010 is a
    // count of 1, so the picture is not complete at once.
    const Stream noFrames = unit("00000110 00000110 00000001 1 1 0 00 100");
    const Stream oneFrame = unit("00000110 00000110 00000001 010 1 0 00 1");
    // Slice codes 0001000, 0001010 and 00110 are 7, 9 and 5: I, SI and P, in the forms that
    // promise the same type for the whole picture.
    const Stream intra = unit("01100001 1 0001000 1 0000"), switchingIntra = unit("01100001 1 0001010 1 0000");
    const Stream predicted = unit("01000001 1 00110 1 0000"), idr = unit("01100101 1 0001000 1 0000");
    // True needs both a recovery point of 0 frames and a picture whose slices are all intra. An
    // IDR picture does not count, and the last case cuts off the message's payload byte, so that
    // its size of 1 runs into the next start code.
    const std::pair<Stream, bool> cases[] = {
        {noFrames + intra, true},
        {userData + noFrames + intra + intra, true},
        {noFrames + switchingIntra, true},
        {oneFrame + intra, false},
        {intra, false},
        {noFrames + predicted, false},
        {noFrames + intra + predicted, false},
        {noFrames + idr, false},
        {noFrames, false},
        {Stream(noFrames.begin(), noFrames.end() - 2) + intra, false},
    };
    for (std::size_t index = 0; index < std::size(cases); ++index)
        EXPECT_EQ(h264::isRecoveryPoint(cases[index].first), cases[index].second) << "case " << index;

    // As ffprobe tells the key frames of x264's open groups of pictures.
    const auto file = test::makeVideoClip({.frames = 100, .keyInterval = 24, .bFrames = 2, .openGop = true});
    const Stream stream = load(file);
    std::vector<bool> expected, found;
    for (const std::string& flags : test::ffprobe(file, "packet=flags"))
        expected.push_back(flags.front() == 'K' && !expected.empty());
    // The first packet is left out because it opens the stream with an IDR picture, which
    // isRecoveryPoint does not count.
    const Stream delimiter{0, 0, 0, 1, 9};
    // Cuts the stream at its access unit delimiters, giving one piece per packet. The search
    // starts one byte on so that it does not find the delimiter at the front again; the last piece
    // runs to the end.
    for (auto rest = std::span(stream); !rest.empty();) {
        const auto next = std::ranges::search(rest.subspan(1), delimiter);
        const auto unitEnd = next.empty() ? rest.size() : static_cast<std::size_t>(next.begin() - rest.begin());
        found.push_back(h264::isRecoveryPoint(rest.first(unitEnd)));
        rest = rest.subspan(unitEnd);
    }
    EXPECT_EQ(found, expected);
    // 100 frames with a key frame every 24 have them at 0, 24, 48, 72 and 96, and the first is not
    // counted. The fixed number also keeps two lists without any key frame from passing as equal.
    EXPECT_EQ(std::ranges::count(found, true), 4);
}

TEST(AnnexB, SplitsAtStartCodesOfBothLengths) {
    // Start codes stand at 1, 7, 10 and 15, the first and last of them with four bytes. Nothing
    // lies between those at 7 and 10, so NalReader passes over that empty unit, and the zero at 14
    // belongs to no unit.
    const Stream stream{9, 0, 0, 0, 1, 0x67, 1, 0, 0, 1, 0, 0, 1, 0x68, 0, 0, 0, 0, 1, 0x65, 7};
    std::vector<std::tuple<Stream, size_t, size_t>> units;
    for (NalReader reader(stream); const auto nal = reader.next();)
        units.emplace_back(Stream(nal->bytes.begin(), nal->bytes.end()), nal->startCodeOffset, nal->startCodeSize);
    EXPECT_EQ(units, (decltype(units){{{0x67, 1}, 1, 4}, {{0x68}, 10, 3}, {{0x65, 7}, 15, 4}}));

    std::array<int, 4> offsets{};
    // FindStartCodes does count the empty unit and gives the place of the three-byte pattern,
    // hence 2 and 16 instead of 1 and 15. Four codes do not fit into three slots, which is an
    // error and not a shortened list.
    EXPECT_EQ(KXC_H264_FindStartCodes(stream.data(), 21, offsets.data(), 3), kH264BadData);
    EXPECT_EQ(KXC_H264_FindStartCodes(stream.data(), 21, offsets.data(), 4), 4);
    EXPECT_EQ(offsets, (std::array{2, 7, 10, 16}));
}

} // namespace
