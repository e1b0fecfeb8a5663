/*
 * Plays raw H.264 and H.265 clips through the reader and compares the pictures' hashes with
 * ffmpeg's own decoding, and their times and notices with the expected sequence. Tests fill the
 * script of m_source frame by frame and may alter its entries or starting point before they open
 * the reader; playToEnd() then gathers what comes out. The source outlives a round, so a round
 * that plays from the start again first sets m_source.next back to 0.
 */
#include "ReaderFixture.h"
#include "engine/common/bitstream/AnnexB.h"
#include "tests/support/EngineLog.h"

#include <random>

using test::ffmpegFrameHashes;
using test::makeVideoClip;
using test::VideoCodec;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

std::vector<uint32_t> evenTimes(size_t count) {
    std::vector<uint32_t> times(count);
    std::ranges::generate(times, [time = 0u]() mutable { return std::exchange(time, time + kFrameMs); });
    return times;
}

template <typename Item>
std::vector<Item> operator+(std::vector<Item> a, const std::vector<Item>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class EachCodec : public ReaderFixture, public testing::WithParamInterface<VideoCodec> {
protected:
    /// `input` is a lavfi source and the options that go with it.
    std::filesystem::path encode(const test::Command& input, const std::string& parameters) const {
        const bool h264 = GetParam() == VideoCodec::H264;
        test::Command arguments{"-f", "lavfi", "-i"};
        arguments.insert(arguments.end(), input.begin(), input.end());
        arguments.insert(arguments.end(), {"-preset", "ultrafast", "-threads", "1", "-c:v",
                                           h264 ? "libx264" : "libx265", h264 ? "-x264-params" : "-x265-params",
                                           (h264 ? "aud=1:" : "log-level=error:pools=1:aud=1:") + parameters});
        return test::ffmpegMake(arguments, h264 ? ".h264" : ".hevc");
    }

    void expectPicturesOf(const std::filesystem::path& clip) {
        // Clears what an earlier call left in the source; a second clip would otherwise follow the
        // first and fail the comparison with its own hashes.
        m_reader->Close();
        m_source.script.clear();
        m_source.next = m_source.video.dwDuration = 0;
        m_source.append(clip);
        openForPlanes();
        const Playback played = playToEnd();
        EXPECT_EQ(played.hashes, ffmpegFrameHashes(clip));
        EXPECT_EQ(played.times, evenTimes(m_source.script.size()));
        EXPECT_THAT(played.notices, ElementsAre());
    }
};

// B frames make the decoder hold pictures back, so the last ones appear only through draining.
// Neither 322 nor 182 is a multiple of 16, so the coded picture is larger than the one shown.
TEST_P(EachCodec, DeliversFfmpegsPicturesInOrderToTheLast) {
    expectPicturesOf(makeVideoClip({.codec = GetParam()}));
    expectPicturesOf(makeVideoClip({.codec = GetParam(), .bFrames = 3}));
    expectPicturesOf(makeVideoClip({.codec = GetParam(), .width = 322, .height = 182, .frames = 10}));
}

TEST_P(EachCodec, GrowsItsBufferForAKeyFrameAboveOneMebibyte) {
    expectPicturesOf(
        encode({"color=gray:size=1280x720,noise=alls=100:allf=t", "-frames:v", "2", "-pix_fmt", "yuv420p"}, "qp=4"));
    // Proves that the noise and the low qp did produce a frame above 1048576 bytes; otherwise the
    // test could pass without the buffer growing.
    EXPECT_GT(m_source.script.front().bytes.size(), 1u << 20);
}

TEST_P(EachCodec, ConvertsOtherFormatsAndOddSizesToI420) {
    // Flat colour, so that the result does not depend on the filter.
    expectPicturesOf(encode({"color=teal:size=162x92,format=yuv444p,scale=161:91", "-frames:v", "3"}, "qp=0"));
    EXPECT_EQ(m_picture.info.dwWidth, 161u);
}

// Ten, fifty and ten pictures make the 70 times. The change to the large clip is announced and
// gives the one restart notice; the change back comes unannounced and gives none, yet the reported
// width must end at 160.
TEST_P(EachCodec, LosesNoPictureAtASizeChangeWhetherAnnouncedOrNot) {
    const auto small = makeVideoClip({.codec = GetParam(), .width = 160, .height = 90, .frames = 10, .bFrames = 3});
    const auto large = makeVideoClip({.codec = GetParam(), .bFrames = 3});
    m_source.append(small);
    m_source.script.push_back({QM2_ERR_SPLITER_CODEINFO_CHANGED});
    m_source.append(large);
    m_source.append(small);
    openForPlanes();

    const Playback played = playToEnd();
    EXPECT_EQ(played.hashes, ffmpegFrameHashes(small) + ffmpegFrameHashes(large) + ffmpegFrameHashes(small));
    EXPECT_EQ(played.times, evenTimes(70));
    EXPECT_THAT(played.notices, ElementsAre(QM2_ERR_MEDIACODEC_RESTART));
    EXPECT_EQ(configValue(*m_reader, QM2_CFG_MEDIASTREAM_FRAMEINFO).dwWidth, 160u);
}

TEST_P(EachCodec, RecoversFromDamageWithItsTimesIntact) {
    const auto clip = makeVideoClip({.codec = GetParam()});
    const auto expected = ffmpegFrameHashes(clip);
    m_source.append(clip);
    const auto intact = m_source.script;
    // Default seeding repeats the same damage on every run, so a failing round can be reproduced.
    std::minstd_rand random;
    for (int round = 0; round < 20; ++round) {
        m_source.script = intact;
        for (int hit = 0; hit < 12; ++hit) {
            // Only frames 0 to 23 are hit, which leaves the key frame at 25 and what follows
            // intact: the last 25 of the 50 pictures must be exact.
            auto& bytes = m_source.script[random() % 24].bytes;
            // Hits 0, 4 and 8 cut a frame to between 1 and 12 bytes. At least one byte stays, so
            // the modulo below never divides by 0.
            if (hit % 4 == 0)
                bytes.resize(1 + random() % std::min<size_t>(bytes.size(), 12));
            bytes[random() % std::min<size_t>(bytes.size(), 60)] = random();
        }
        m_source.next = 0;
        openForPlanes();
        const Playback played = playToEnd();
        m_reader->Close();
        // Guards the step back by 25 below. The comparison runs from the end, as damaged frames
        // may have yielded no picture.
        ASSERT_GE(played.hashes.size(), 25u) << round;
        EXPECT_TRUE(std::equal(expected.begin() + 25, expected.end(), played.hashes.end() - 25)) << round;
        EXPECT_TRUE(std::ranges::is_sorted(played.times));
    }
}

INSTANTIATE_TEST_SUITE_P(Reader, EachCodec, testing::Values(VideoCodec::H264, VideoCodec::H265),
                         [](const auto& info) { return info.param == VideoCodec::H264 ? "H264" : "H265"; });

class Reader : public ReaderFixture {
protected:
    // m_clip is initialised before this body runs, although it is declared below.
    Reader() { m_source.append(m_clip); }
    const std::filesystem::path m_clip = makeVideoClip();
};

TEST_F(Reader, AFrameWithoutAPictureDelaysNoLaterOne) {
    // Six bytes are too few for a picture. Only time 3 may vanish; picture 4 still gets 4 *
    // kFrameMs.
    m_source.script[3].bytes.resize(6);
    openForPlanes();
    auto times = evenTimes(50);
    times.erase(times.begin() + 3);
    EXPECT_EQ(playToEnd().times, times);
}

TEST_F(Reader, TakesParameterSetsFromTheSourceAndWaitsForAKeyFrame) {
    auto& keyFrame = m_source.script[25].bytes;
    const auto slice =
        keyFrame.end() -
        std::ssize(bitstream::seekNal(
            keyFrame, [](uint8_t header) { return bitstream::h264::nalType(header) == bitstream::h264::kIdrSlice; })) -
        4;
    // The parameter sets have to be copied before the erase takes them out of the frame. `slice`
    // lies 4 bytes further back than the tail that seekNal found, so the start code stays with the
    // frame.
    m_source.spec.info.assign(keyFrame.begin(), slice);
    keyFrame.erase(keyFrame.begin(), slice);
    // Frames 23 and 24 come before the key frame, hence two notices and then pictures 25 to 49.
    m_source.next = 23;
    openForPlanes();

    const Playback played = playToEnd();
    const auto all = ffmpegFrameHashes(m_clip);
    EXPECT_THAT(played.notices, ElementsAre(QM2_ERR_PLAYER_WAIT_KEY_FRAME, QM2_ERR_PLAYER_WAIT_KEY_FRAME));
    EXPECT_EQ(played.hashes, std::vector(all.begin() + 25, all.end()));
}

TEST_F(Reader, SeeksToTheKeyFrameOrExactlyAlsoAfterTheEnd) {
    openForPlanes();
    const auto all = playToEnd().hashes;
    // The key frame before 1400 ms is picture 25, at 1000 ms. At 40 ms a picture, the exact seek
    // decodes from there, drops 25 to 33 and shows 34, the last one before the target.
    for (const auto& [mode, reported, first] :
         {std::tuple{QM2_SEEK_MODE_KEY_FRAME, 1000u, 25}, {QM2_SEEK_MODE_EXACT, 1400u, 34}}) {
        m_reader->SetConfig({QM2_CFG_COMMON_SEEK_MODE, mode});
        uint32_t position = 1400;
        ASSERT_EQ(m_reader->SeekVideo(position), QM2_OK);
        EXPECT_EQ(position, reported);
        EXPECT_EQ(playToEnd().hashes, std::vector(all.begin() + first, all.end()));
    }
    // 50 pictures of 40 ms end at 2000, so this position is the first past the end.
    uint32_t position = 2000;
    EXPECT_EQ(m_reader->SeekVideo(position), QM2_ERR_SPLITER_SEEK_PAST_END);
    EXPECT_EQ(read(), QM2_ERR_MEDIASTREAM_VIDEOEND);
}

TEST_F(Reader, PassesNoticesOnAndWaitsForANewSourceToBeReady) {
    // The entry marked as lost still has its bytes and so gives a picture; the damaged one is not
    // decoded and gives QM2_ERR_NOT_READY.
    m_source.script[1].result = QM2_ERR_SPLITER_FRAMES_LOST;
    m_source.script[2].result = QM2_ERR_SPLITER_FRAME_DAMAGED;
    m_source.script[3] = {QM2_ERR_SPLITER_TIMELINE_SPEED_CHANGED, {}, {.dwTimeSpan = 4}};
    m_source.script[5] = {QM2_ERR_SPLITER_SOURCE_CHANGED};
    m_source.switchReady = false;
    EXPECT_EQ(read(), QM2_ERR_READER_NO_SOURCE);
    openForPlanes();

    EXPECT_THAT((std::array{read(), read(), read(), read()}),
                ElementsAre(QM2_OK, QM2_OK, QM2_ERR_NOT_READY, QM2_ERR_SPLITER_TIMELINE_SPEED_CHANGED));
    EXPECT_EQ(m_time.dwTimeSpan, 4u);
    // A null picture steps over frame 4 without decoding it, but still reports its time.
    EXPECT_EQ(m_reader->ReadVideoFrame(nullptr, m_time), QM2_OK);
    EXPECT_EQ(m_time.dwTimeStart, 4 * kFrameMs);

    EXPECT_THAT((std::array{read(), read()}), ElementsAre(QM2_ERR_NOT_READY, QM2_ERR_READER_SOURCE_NOT_READY));
    EXPECT_FALSE(configValue(*m_reader, QM2_CFG_CODEC_SOURCE_STABLE, true));
    m_source.switchReady = true;
    EXPECT_EQ(read(), QM2_ERR_SPLITER_SOURCE_CHANGED);
}

TEST_F(Reader, AppliesAChangeOnlyOnceTheSourceSaysItsSwitchIsReady) {
    // The columns are the notice, the answer while the switch is pending, the answer once it is
    // applied and the text expected in the log. The first read after either notice gives
    // QM2_ERR_NOT_READY before the waiting answer sets in.
    const std::tuple<QM2Result, QM2Result, QM2Result, std::string> cases[] = {
        {QM2_ERR_SPLITER_CODEINFO_CHANGED, QM2_ERR_NOT_READY, QM2_ERR_MEDIACODEC_RESTART, ""},
        {QM2_ERR_SPLITER_SOURCE_CHANGED, QM2_ERR_READER_SOURCE_NOT_READY, QM2_ERR_SPLITER_SOURCE_CHANGED,
         "[Win32FrameDecode] ReadVideoFrame:return 1 QM2_ERR_SPLITER_SOURCE_CHANGED \n"},
    };
    for (const auto& [notice, waiting, applied, logged] : cases) {
        m_reader->Close();
        m_source.script[2] = {notice};
        m_source.next = 0;
        m_source.switchReady = false;
        openForPlanes();
        EXPECT_THAT((std::array{read(), read(), read(), read(), read()}),
                    ElementsAre(QM2_OK, QM2_OK, QM2_ERR_NOT_READY, waiting, waiting))
            << notice;
        m_source.switchReady = true;
        m_reader->SetConfig({QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, kPlatLogNormal});
        const std::string lines = test::engineLog([&] { EXPECT_EQ(read(), applied) << notice; });
        m_reader->SetConfig({QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, kPlatLogSilent});
        EXPECT_THAT(lines, HasSubstr("[Win32FrameDecode] CQM2WIN32FrameDecode::LoadVDecoder in\n"));
        EXPECT_THAT(lines, HasSubstr(logged));
        EXPECT_EQ(read(), QM2_OK) << notice;
    }
}

TEST_F(Reader, StartsFromTheKeyFrameThatAHardwareReaderLeftBehind) {
    QM2SharedKeyFrame key{m_source.script[0].bytes, 0, kFrameMs, true};
    key.data.resize(300'000); // trailing zeros: larger than the reader's buffer
    // The source starts at its second frame, so the first picture can come only from the shared
    // key frame.
    m_source.next = 1;
    m_reader->SetConfig({QM2_CFG_CODEC_SHARED_KEY_FRAME, &key});
    openForPlanes();
    EXPECT_EQ(playToEnd().hashes, ffmpegFrameHashes(m_clip));
}

TEST_F(Reader, DecodesWhetherOrNotHardwareCanBeHad) {
    m_reader->SetConfig({QM2_CFG_PLAYER_CODEC_MODE, true});
    ASSERT_EQ(m_reader->Open(m_source), QM2_OK);
    // Without a device the mode has to read back as software; where one exists, either answer is
    // accepted.
    if (!std::filesystem::exists("/dev/dri")) {
        EXPECT_FALSE(configValue(*m_reader, QM2_CFG_PLAYER_CODEC_MODE, true));
    }
    openForPlanes();
    EXPECT_EQ(playToEnd().hashes, ffmpegFrameHashes(m_clip));
}

} // namespace
