// The splitter on a camera's stream, as the player sees it.
#include "base/ByteWriter.h"
#include "base/Files.h"
#include "engine/common/CMClock.h"
#include "engine/plugins/StreamIntake/base/Factories.h"
#include "engine/plugins/StreamIntake/io/StreamBufIo.h"
#include "engine/plugins/StreamIntake/source/IBaseSource.h"
#include "engine/plugins/StreamIntake/source/live/CLiveRTPSource.h"
#include "engine/plugins/StreamIntake/tests/support/Playback.h"
#include "tests/support/Environment.h"
#include "tests/support/Wait.h"

#include <map>
#include <thread>

#include <gtest/gtest.h>

namespace intake::testing {
namespace {

using Events = decltype(Playback::events);

// At 40 ms a picture, picture 25 is stamped 24 ms below the wrap and picture 26 is stamped 16, yet
// the times that come out have to run on evenly.
constexpr std::uint32_t kCameraClock = 0xFFFFFC00; // Wraps after a second.
// A window whose end equals its start. Set as the camera's timeline, it makes the splitter treat
// the stream as a recording, which is buffered before it plays and finishes at the end mark.
constexpr QM2TimeRange kOpenEnded{1'700'000'000'000, 1'700'000'000'000};

struct Road {
    const char* scheme;
    test::ClipSpec clip;
};

class LiveRoad : public ::testing::TestWithParam<Road> {};

TEST_P(LiveRoad, DeliversEveryFrameFromTheFirstKeyFrameOn) {
    const Clip clip = Clip::make(GetParam().clip);
    FakeCamera camera;
    // What comes before the first key frame is to be dropped: the sound at 7 arrives before its
    // configuration, and the picture 40 ms ahead of the clip is no key frame. The sound beside
    // that picture goes with it, which is why both tracks begin at 0.
    camera.send(Stream()
                    .sound(7)
                    .configs(clip, true)
                    .picture(clip.pictures[3], kCameraClock - 40)
                    .sound(kCameraClock - 40)
                    .play(clip, kCameraClock, true));

    Playback playback;
    ASSERT_EQ(playback.open(camera.url(GetParam().scheme)), QM2_OK);
    EXPECT_EQ(playback.seek(0), QM2_OK) << "the client seeks to 0 as it opens";
    ASSERT_TRUE(playback.readPictures(clip.pictures.size()));
    // Each call takes at most one audio frame, so the wait is over when none is left and the count
    // is exact; one frame too many would make it fail.
    ASSERT_TRUE(
        test::waitUntil([&] { return !playback.readAudio() && playback.audio.size() == clip.pictures.size(); }));

    EXPECT_EQ(playback.videoInfo(), (QM2VideoInfo{.dwVideoType = clip.codec, .dwPicWidth = 322, .dwPicHeight = 182}));
    EXPECT_EQ(playback.get(QM2_CFG_COMMON_VIDEOSPECDATA).info, clip.parameterSets);
    EXPECT_TRUE(playback.get(QM2_CFG_SPLITTER_IS_LIVE));
    EXPECT_EQ(decodedHashes(playback.video, clip.codec), test::ffmpegFrameHashes(clip.file));
    EXPECT_EQ(timesOf(playback.video), everyFrame(0, clip.pictures.size()));
    EXPECT_EQ(timesOf(playback.audio), timesOf(playback.video));
    EXPECT_EQ(playback.events, Events{});
}

INSTANTIATE_TEST_SUITE_P(Both, LiveRoad,
                         ::testing::Values(Road{"tcpliveview", {.width = 322, .height = 182, .bFrames = 2}},
                                           Road{"rtpliveview",
                                                {.codec = test::VideoCodec::H265, .width = 322, .height = 182}}),
                         [](const auto& info) { return info.param.scheme; });

// Members are destroyed from the last to the first, so the playback goes before the camera it
// reads from and the clock it may hold a pointer to.
class LiveSplitter : public ::testing::Test {
protected:
    const Clip clip = Clip::make();
    FakeCamera camera;
    CMClock clock;
    Playback playback;

    /// Opens on the stream, and waits until the source holds that much video.
    void buffer(const Stream& stream, std::uint32_t spanMs) {
        camera.send(stream);
        ASSERT_EQ(playback.open(camera.url()), QM2_OK);
        // The span runs from the first picture to the last, so 50 pictures at 40 ms make 1960, not
        // 2000. Without the wait, a read could find the source still empty.
        ASSERT_TRUE(test::waitUntil([&] { return playback.get(QM2_CFG_SPLITER_BUFFERED_SPAN) >= spanMs; }));
    }
};

TEST_F(LiveSplitter, GivesAStreamWithoutSoundExactlyAsMuchSilenceAsTimePasses) {
    Stream stream;
    stream.configs(clip, false);
    for (std::size_t i = 0; i < 31; ++i)
        stream.picture(clip.pictures[i], 5000 + i * 100 / 3);
    buffer(stream, 960);
    while (playback.readAudio()) {
    }

    QM2AudioInfo audio;
    ASSERT_EQ(playback.splitter.GetAudioInfo(audio), QM2_OK);
    EXPECT_EQ(
        audio,
        (QM2AudioInfo{.dwAudioType = fourcc::kG711A, .dwChannel = 1, .dwBitsPerSample = 16, .dwSamplingRate = 8000}));
    EXPECT_EQ(playback.get(QM2_CFG_COMMON_AUDIOSPECDATA).info, (Bytes{0x05, 0x88}));
    // Silence goes as far as the last picture, 1000 ms after the first: 25 pieces of 40 ms,
    // stamped 40 to 1000. At 8000 samples a second and one byte each, a piece is 320 bytes of
    // 0xD5, the A-law code for silence.
    EXPECT_EQ(timesOf(playback.audio), everyFrame(40, 25));
    EXPECT_EQ(playback.audio.at(0).data, Bytes(320, 0xD5));
}

TEST_F(LiveSplitter, SuppliesSilenceWhenAnnouncedSoundStaysAwayForTenSeconds) {
    // Pictures run to 261 * 40 = 10440. The one at 10040 is the first more than ten seconds after
    // the start, so silence begins there, and 21 pieces of 20 ms, 160 bytes each, reach the last
    // picture.
    buffer(Stream().configs(clip, true).play(clip, 0, false, 262), 400);
    while (playback.readAudio()) {
    }
    EXPECT_EQ(timesOf(playback.audio), everyFrame(10040, 21, 20));
    EXPECT_EQ(playback.audio.at(0).data, Bytes(160, 0xD5));
}

TEST_F(LiveSplitter, PlaysOnOnceThePlayerGivesUpTheSound) {
    buffer(Stream().configs(clip, true).play(clip, 0, true, 2), 40);
    playback.set(QM2_CFG_PLAYER_DISABLE_OPTION, QM2_DISABLE_AUDIO);
    camera.send(Stream().play(clip, 80, true, 2));
    // The number is a total, so this covers the two buffered pictures and the two sent later. The
    // fourth lies 3 * 40 = 120 ms after the first, which shows in its span while its start stays
    // 0.
    ASSERT_TRUE(playback.readPictures(4));
    EXPECT_EQ(timesOf(playback.video), Times(4, 0));
    EXPECT_EQ(playback.video.back().spanMs, 120U) << "unbuffered, the time is in the span";

    playback.forget();
    playback.set(QM2_CFG_SPLITTER_LIVE_NEED_BUFFER, true);
    // Waiting for this status makes sure that the change has taken hold before new pictures
    // arrive. From then on pictures carry their own start times again, beginning with 160.
    ASSERT_TRUE(playback.awaitStatus(QM2_SOURCESTATUS_BUFFERING));
    camera.send(Stream().play(clip, 160, true));
    ASSERT_TRUE(playback.readPictures(20));
    EXPECT_EQ(timesOf(playback.video), everyFrame(160, 20));
    EXPECT_TRUE(playback.audio.empty());
}

TEST_F(LiveSplitter, AnnouncesChangesAtTheirPlaceInTheStream) {
    const Clip larger = Clip::make({.width = 640, .height = 360, .frames = 5});
    constexpr std::uint32_t kQuarterTurn = 0x11000000;
    Bytes lens, faces;
    zr::ByteWriter(lens).u32le(6000).u32le(5000).u32le(4500).u32le(9000);
    zr::ByteWriter(faces).u8(1).u32le(77).u8(1).u8(30).u16le(0xFFFF).zeros(10);

    Stream stream;
    // The zoom record stands ahead of the picture at 1200 but bears 1240, the time of the seventh
    // picture, so it is reported when six pictures have been read. The face record on the next
    // line bears 1360, the time of the tenth picture, and follows it in the stream, so it is
    // reported after ten.
    stream.configs(clip, true).play(clip, 1000, true, 5).record(15, 0, 0, 1240, 1).play(clip, 1200, true, 5);
    stream.record(13, 0, 0, 1360, 0, faces).play(larger, 1400, true);
    // The pictures stay 640 by 360; the quarter turn swaps the reported sides to 360 by 640. The
    // 16 is the length of the lens block, four values of four bytes.
    stream.videoConfig(larger, fourcc::kG711A, 16, kQuarterTurn, lens)
        .play(larger, 1600, true)
        .play(larger, 1800, true);
    camera.send(stream);
    ASSERT_EQ(playback.open(camera.url()), QM2_OK);

    ASSERT_TRUE(playback.readPictures(10));
    EXPECT_EQ(playback.videoInfo().dwPicWidth, 320U) << "the reader has not come to the change";
    ASSERT_TRUE(playback.readPictures(11));
    EXPECT_EQ(playback.videoInfo().dwPicWidth, 640U);
    EXPECT_EQ(playback.get(QM2_CFG_COMMON_VIDEOSPECDATA).info, larger.parameterSets);
    ASSERT_TRUE(playback.readPictures(25));
    EXPECT_EQ(playback.videoInfo(),
              (QM2VideoInfo{.dwVideoType = clip.codec, .dwPicWidth = 360, .dwPicHeight = 640, .dwRotationDegree = 90}));
    EXPECT_EQ(playback.get(QM2_CFG_COMMON_FISHEYE_PARAM), (QM2FishEyeParam{6000, 5000, 4000, 5000}));
    // The second number is the count of pictures read before the event. Ten small pictures precede
    // the first change and five larger ones the second, hence 10 and 15.
    EXPECT_EQ(playback.events, (Events{{QM2_ERR_SPLITER_FOCAL_ZOOM_ENABLE, 6},
                                       {QM2_ERR_SPLITER_FACE_INFO, 10},
                                       {QM2_ERR_SPLITER_CODEINFO_CHANGED, 10},
                                       {QM2_ERR_SPLITER_CODEINFO_CHANGED, 15},
                                       {QM2_ERR_SPLITER_FISHEYE_PARAM_CHANGED, 15}}));
    EXPECT_EQ(playback.messageCount(QM2_MESSAGE_VIDEO_CHANGED), 2U);
}

TEST_F(LiveSplitter, PassesHugeFramesAndThoseThatLookLikeMarkersAsTheyAre) {
    Clip::Picture huge = clip.pictures[0];
    huge.data.resize(3'000'000, 0xAB);
    // 0x0F is 15, the number of a record type, and 80 bytes are long enough to look like several
    // headers. The body has to be taken by its length and not read as further records.
    const Bytes lookalike(80, 0x0F);
    camera.send(Stream().configs(clip, true).picture(huge, 0).record(2, 0, 14, 40, 0, lookalike).picture(huge, 80));
    ASSERT_EQ(playback.open(camera.url()), QM2_OK);

    ASSERT_TRUE(playback.readPictures(3));
    EXPECT_TRUE(playback.video[0].data == huge.data && playback.video[2].data == huge.data);
    EXPECT_EQ(playback.video[1].data, lookalike);
}

TEST_F(LiveSplitter, CutsTheDelayBackAfterABurstButKeepsAChangeOfSize) {
    const Clip larger = Clip::make({.width = 640, .height = 360});
    playback.set(QM2_CFG_COMMON_CLOCK, &clock);
    playback.set(QM2_CFG_COMMON_DATA_COLLECTION, true);
    playback.set(QM2_CFG_SPLITTER_LIVE_MAX_DYNAMIC_BUF_LEN, 3000);
    buffer(Stream().configs(clip, true).play(clip, 0, true, 75).play(larger, 3000, true, 225), 11960);

    // Each read cuts once: first up to the oldest key frame less than five seconds old, then the running group.
    ASSERT_TRUE(playback.readPictures(6));
    // The newest picture is at 11960, and 11960 - 5000 = 6960, so 7000 is the oldest key frame
    // young enough for the first cut. The next cut drops the rest of the running group, 120 to
    // 960, and leads from 80 to 1000. The larger size began at 3000, inside a dropped part, and is
    // still announced before the fifth picture.
    EXPECT_EQ(timesOf(playback.video), (Times{0, 40, 80, 1000, 7000, 7040}));
    EXPECT_EQ(timesOf(playback.audio), timesOf(playback.video));
    EXPECT_EQ(playback.events, (Events{{QM2_ERR_SPLITER_CODEINFO_CHANGED, 4}}));
    // The collected length counts from the picture before each gap to the one after it: 7000 -
    // 1000 and 1000 - 80.
    EXPECT_EQ(playback.get(QM2_CFG_COMMON_DATA_COLLECT_FLUSH_VIDEO_LENGTH), 6000U + 920U);
}

TEST_F(LiveSplitter, AsksForFasterPlayWhileBehindAndReportsAStall) {
    buffer(Stream().configs(clip, true).play(clip, 0, true), 1960);
    ASSERT_TRUE(playback.awaitMessage(QM2_MESSAGE_AUDIO_SPEED_UP));
    ASSERT_TRUE(playback.readPictures(50));
    ASSERT_TRUE(playback.awaitMessage(QM2_MESSAGE_AUDIO_SPEED_NORMAL));

    ASSERT_TRUE(playback.awaitMessage(QM2_MESSAGE_BUFFERING_START));
    // Checked before the next picture is sent, to show that the stall lasts until data arrives.
    EXPECT_EQ(playback.messageCount(QM2_MESSAGE_BUFFERING_END), 0U);
    camera.send(Stream().play(clip, 2000, true, 1));
    ASSERT_TRUE(playback.awaitMessage(QM2_MESSAGE_BUFFERING_END));
    EXPECT_EQ(playback.messageCount(QM2_MESSAGE_AUDIO_SPEED_UP), 1U);
    EXPECT_EQ(playback.messageCount(QM2_MESSAGE_BUFFERING_START), 1U);
}

TEST_F(LiveSplitter, PlaysACardRecordingBufferedAndToItsEnd) {
    playback.set(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {kOpenEnded});
    buffer(Stream().configs(clip, true).play(clip, 0, true, 3), 80);
    ASSERT_TRUE(playback.awaitStatus(QM2_SOURCESTATUS_BUFFERING));
    QM2SourceStatus status{};
    std::uint32_t percent = 0;
    playback.splitter.QueryStatus(status, percent);
    // Playing waits for 600 ms. Three pictures span 80, so the integer division gives 13 percent,
    // and readVideo has nothing to hand out yet.
    EXPECT_EQ(percent, 80 * 100 / 600U);
    EXPECT_FALSE(playback.readVideo());

    // The new pictures carry on from 120, which makes 3 + 50 = 53 frames. The mark 200 ends the
    // recording and gives readToEnd an end to find.
    camera.send(Stream().play(clip, 120, true).mark(200));
    ASSERT_TRUE(playback.readToEnd());
    EXPECT_EQ(timesOf(playback.video), everyFrame(0, 53));
    EXPECT_EQ(playback.audio.size(), 53U);
}

TEST_F(LiveSplitter, SeeksInsideItsBufferOrElseWaitsForTheCamerasNewData) {
    playback.set(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {kOpenEnded});
    buffer(Stream().configs(clip, true).play(clip, 0, true, 100), 3960);
    std::uint32_t position = 2500;
    // The call writes the time it really goes to into `position`: with a key frame each second,
    // 2500 leads back to 2000.
    ASSERT_EQ(playback.splitter.SeekVideoFrame(true, position), QM2_OK);
    EXPECT_EQ(position, 2000U);
    ASSERT_TRUE(playback.readPictures(1));
    EXPECT_EQ(timesOf(playback.video), Times{2000});
    EXPECT_EQ(timesOf(playback.audio), Times{2000});

    playback.forget();
    // The buffer can no longer serve time 0, so the seek stays pending until the camera sends new
    // data, and the status is buffering meanwhile.
    ASSERT_EQ(playback.seek(0), QM2_ERR_ASYNC_PROC);
    EXPECT_EQ(playback.status(), QM2_SOURCESTATUS_BUFFERING);
    // What comes ahead of the mark 201 still belongs to the old position and is dropped. The data
    // behind it starts the new one: 900000 counts as 0 for the 40 pictures up to the end mark.
    camera.send(Stream().play(clip, 4000, true, 30).mark(201).play(clip, 900'000, true, 40).mark(200));
    ASSERT_TRUE(playback.readToEnd());
    EXPECT_EQ(timesOf(playback.video), everyFrame(0, 40));
}

TEST_F(LiveSplitter, HandsARecorderTheCodecDataAndThenEveryFrameRead) {
    buffer(Stream().configs(clip, true).play(clip, 0, true), 1960);
    ASSERT_TRUE(playback.readPictures(2));
    std::vector<Bytes> recorded;
    // Recording starts in the middle of the stream, so both codec configurations have to come
    // first. Picture and sound 2 follow, as two of each were read before; taking the callback away
    // leaves the fourth picture out.
    playback.set(QM2_CFG_SPLITER_RECORD_CALLBACK, [&](const Mp4MuxFrame& frame) {
        recorded.emplace_back(frame.data.begin(), frame.data.end());
        return 0;
    });
    ASSERT_TRUE(playback.readPictures(3));
    playback.set(QM2_CFG_SPLITER_RECORD_CALLBACK, nullptr);
    ASSERT_TRUE(playback.readPictures(4));
    EXPECT_EQ(recorded,
              (std::vector<Bytes>{clip.parameterSets, {0x05, 0x88}, clip.pictures[2].data, playback.audio[2].data}));
}

TEST_F(LiveSplitter, HandsARecorderEveryFrameThatTheViewSkipsToCatchUp) {
    playback.set(QM2_CFG_COMMON_CLOCK, &clock);
    playback.set(QM2_CFG_SPLITTER_LIVE_MAX_DYNAMIC_BUF_LEN, 3000);
    buffer(Stream().configs(clip, true).play(clip, 0, true, 250), 9960);
    const Bytes soundConfig = playback.get(QM2_CFG_COMMON_AUDIOSPECDATA).info;
    std::map<bool, Times> recorded;
    playback.set(QM2_CFG_SPLITER_RECORD_CALLBACK, [&](const Mp4MuxFrame& frame) {
        // Codec data arrives through the same callback and is kept out here, so that the lists
        // hold frame times alone.
        if (!std::ranges::equal(frame.data, frame.bVideo ? clip.parameterSets : soundConfig))
            recorded[frame.bVideo].push_back(frame.dwTimeStamp);
        return 0;
    });
    const auto reachesTheLast = [](const std::vector<Frame>& frames) {
        return !frames.empty() && frames.back().startMs == 9960;
    };
    ASSERT_TRUE(test::waitUntil([&] {
        // Adding the results makes both reads happen on each turn; with `||` the sound would wait
        // for as long as pictures came.
        while (int{playback.readVideo()} + int{playback.readAudio()} != 0) {
        }
        return reachesTheLast(playback.video) && reachesTheLast(playback.audio);
    }));
    EXPECT_LT(playback.video.size(), 250U) << "the view caught up";
    EXPECT_EQ(recorded[true], everyFrame(0, 250));
    EXPECT_EQ(recorded[false], everyFrame(0, 250));
}

TEST_F(LiveSplitter, SaysWhyItCannotOpen) {
    const auto preset = test::scratchFile(".ini");
    zr::writeFile(preset, "[FileInfo]\nFileInfoPreset=1\nMediaM3u8=1\n");
    // The camera can be reached, but its configuration has no parameter sets, so the last URL
    // fails on the data and not on the address.
    Clip bare = clip;
    bare.parameterSets.clear();
    camera.send(Stream().configs(bare, false));

    const std::pair<std::string, QM2Result> cases[] = {
        {"tcpliveview://camera", QM2_ERR_SOURCE_REFUSED},  {"tcpliveview://tcphandle=0", QM2_ERR_INVALID_PARAM},
        {"rtpliveview://camera", QM2_ERR_NOTSUPPORT_FILE}, {"rtsp://camera", QM2_ERR_NOTSUPPORT_FILE},
        {"/recording.sd1", QM2_ERR_NOTSUPPORT_FILE},       {camera.url(), QM2_ERR_TIMELINE_AUDIOVIDEO_CONFIG},
    };
    for (const auto& [url, error] : cases)
        EXPECT_EQ(Playback().open(url), error) << url;

    playback.set(QM2_CFG_SPLITTER_PRESET_CONFIG, preset);
    EXPECT_EQ(playback.open(camera.url()), QM2_ERR_NOTSUPPORT_FILE) << "the preset calls it a playlist";
}

TEST_F(LiveSplitter, LogsWhyItCannotOpen) {
    const auto preset = test::scratchFile(".ini");
    zr::writeFile(preset, "[FileInfo]\nFileInfoPreset=1\nMediaM3u8=1\n");
    ::testing::internal::CaptureStderr();
    {
        // The inner scope destroys this playback while stderr is still captured, so whatever it
        // logs on its way out belongs to the capture too.
        Playback refused;
        refused.set(QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, SourceLog::kNormal);
        EXPECT_EQ(refused.open("tcpliveview://camera"), QM2_ERR_SOURCE_REFUSED);
    }
    playback.set(QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, SourceLog::kNormal);
    playback.set(QM2_CFG_SPLITTER_PRESET_CONFIG, preset);
    EXPECT_EQ(playback.open(camera.url()), QM2_ERR_NOTSUPPORT_FILE);
    const std::string log = ::testing::internal::GetCapturedStderr();
    for (const std::string& line :
         std::vector<std::string>{"CMediaProbe::Probe, In", "CStreamIntake::Run, basesrc open failed!",
                                  "CStreamIntake::Run, " + std::to_string(QM2_ERR_SOURCE_REFUSED) + " \n",
                                  "CStreamIntake::initFileFormatInfo, _bMediaM3u8:  1, \n",
                                  "CStreamIntake::initFileFormatInfo, FileType:  0, \n",
                                  "CStreamIntake::Run, " + std::to_string(QM2_ERR_NOTSUPPORT_FILE) + " \n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

TEST_F(LiveSplitter, EndsWithAnErrorOnBrokenDataAndOnLastingSilence) {
    buffer(Stream().configs(clip, true).play(clip, 0, true), 1960);
    EXPECT_EQ(playback.splitter.Open(camera.url()), QM2_ERR_UNKOWN) << "it is open already";
    camera.send(Stream().mark(17));
    EXPECT_EQ(playback.awaitError(), QM2_ERR_IPCAMERA_DATA_FORMAT);

    playback.splitter.Close();
    // A short receive time-out makes the next open give up after 50 ms of silence. The stream's
    // own error is kept as the status code, where -64 read as unsigned is 4294967232.
    playback.set(QM2_CFG_SPLITER_RECV_TIMEOUT, 50);
    camera.setError(-64);
    EXPECT_EQ(playback.open(camera.url()), QM2_ERR_STREAMING_N_TIMEOUT);
    EXPECT_EQ(playback.get(QM2_CFG_SPLITER_STATUS_CODE), std::uint32_t(-64));
}

TEST_F(LiveSplitter, MasksSecretsInItsLog) {
    playback.set(QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, 2);
    ::testing::internal::CaptureStderr();
    // The three values stand behind `?`, `&` and `;`, so each of these separators has to be
    // recognised.
    playback.open("drmipcamera://http://127.0.0.1:1/a?token=SECRET1&sig=SECRET2;key=SECRET3");
    playback.splitter.Close();
    const std::string log = ::testing::internal::GetCapturedStderr();
    // Shows that the URL was logged at all; without it, an empty log would pass the check below.
    EXPECT_NE(log.find("CStreamIntake::Open, In,drmipcamera://"), std::string::npos);
    EXPECT_EQ(log.find("SECRET"), std::string::npos) << log;
}

TEST_F(LiveSplitter, NamesEachSettingInItsLogAndWhetherTheSourceTookIt) {
    playback.set(QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, 2);
    ::testing::internal::CaptureStderr();
    playback.set(QM2_CFG_SPLITER_CONN_TIMEOUT, 5000);
    playback.set(QM2_CFG_SPLITTER_LIVE_NEED_BUFFER, true);
    buffer(Stream().configs(clip, true).play(clip, 0, true), 1000);
    playback.set(QM2_CFG_SPLITTER_LIVE_NEED_BUFFER, false);
    playback.splitter.Close();
    const std::string log = ::testing::internal::GetCapturedStderr();
    for (const char* line : {"CStreamIntake::SetConfig, QM2_CFG_SPLITER_CONN_TIMEOUT, 5000",
                             "CStreamIntake::SetConfig, QM2_CFG_SPLITTER_LIVE_NEED_BUFFER",
                             "CStreamIntake::SetConfig, m_pBaseSource, QM2_CFG_SPLITTER_LIVE_NEED_BUFFER"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST(TransportSource, LeavesTheChoiceOfLinkToTheTransportWhenItsUrlSaysAutoAnywhere) {
    // The word counts wherever it stands in the URL: inside `photoautomat` as well as right behind
    // the number in `42auto`.
    const std::pair<std::string, bool> cases[] = {
        {"tcpliveview://tcphandle=5", false},
        {"tcpliveview://tcphandle=5&devicename=photoautomat", true},
        {"rtpliveview://tcphandle=42auto", true},
        {"rtpliveview://tcphandle=42", false},
    };
    for (const auto& [url, automatic] : cases) {
        const auto source = CreateSource(SourceLog::kNormal, GetSourceType(url));
        ASSERT_TRUE(source) << url;
        source->SetGlobalConfig({.logLevel = SourceLog::kNormal});
        ::testing::internal::CaptureStderr();
        const QM2Result opened = source->Open(url);
        const std::string log = ::testing::internal::GetCapturedStderr();
        source->Close();
        EXPECT_TRUE(isAccepted(opened)) << url;
        EXPECT_NE(log.find(std::string("::Open, _bRelayP2PAuto:") + (automatic ? "1" : "0")), std::string::npos)
            << url << "\n"
            << log;
    }
}

TEST(CLiveRTPSource, GivesALinkWithoutAHandleItsUrlHeadersAndTimeWindow) {
    SourceGlobalConfig config;
    config.httpHeaders = "X-Camera: 7";
    config.connectTimeoutMs = 4000;
    config.receiveTimeoutMs = 9000;
    config.disuseTurn = true;
    for (const bool recording : {false, true}) {
        SCOPED_TRACE(recording ? "a recording" : "live");
        CLiveRTPSource source;
        source.SetGlobalConfig(config);
        // An empty driver leaves the stepping to the test, which calls RunStep itself.
        source.setDriver([] {});
        ASSERT_TRUE(isAccepted(source.Open("play rtpliveview://camera=7")));
        if (recording) {
            // The window is set after Open and still shows in the record taken below. It is what
            // turns the link mode from live to recording.
            ASSERT_EQ(source.SetConfig({QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{1000, 61000}}}), QM2_OK);
        }
        const IoOpenParam record = source.inputRecord();
        EXPECT_EQ(record.url, "rtpliveview://camera=7");
        EXPECT_EQ(record.httpHeaders, "X-Camera: 7");
        EXPECT_EQ(record.connectTimeoutMs, 4000u);
        EXPECT_TRUE(record.disuseTurn);
        EXPECT_EQ(record.linkMode, recording ? IoOpenParam::kLinkRecording : IoOpenParam::kLinkLive);
        EXPECT_EQ(record.linkStartMs, recording ? 1000 : 0);
        EXPECT_EQ(record.linkEndMs, recording ? 61000 : 0);
        EXPECT_EQ(source.RunStep(), IBaseSource::Step::Failed) << "no input is made for such a link";
        source.Close();
    }

    CLiveRTPSource transported;
    transported.SetGlobalConfig(config);
    transported.setDriver([] {});
    ASSERT_TRUE(isAccepted(transported.Open("rtpliveview://tcphandle=42")));
    const IoOpenParam record = transported.inputRecord();
    // With a handle, the record carries the number 42 and the receive time-out, while the link
    // mode stays 0 and disuseTurn stays false although the configuration sets it.
    EXPECT_EQ(record.streamHandle, 42);
    EXPECT_EQ(record.receiveTimeoutMs, 9000u);
    EXPECT_EQ(record.linkMode, 0u);
    EXPECT_FALSE(record.disuseTurn);
    transported.Close();
}

TEST(CLiveRTPSource, AnswersHowItsLinkRunsWithTheInputsWordWhileItPlays) {
    /// Reads nothing, and knows its link when `type` is given.
    struct LinkInput final : IBaseIo {
        explicit LinkInput(std::optional<std::uint32_t> type) : type_(type) {}
        IoType type() const override { return IoType::StreamBuf; }
        QM2Result IoOpen(const IoOpenParam&) override { return QM2_OK; }
        void IoClose() override {}
        std::int32_t IoRead(std::span<std::uint8_t>) override { return 0; }
        QM2Result IoSeek(const IoSeekParam&) override { return QM2_OK; }
        void IoInterrupt(bool) override {}
        std::optional<std::uint32_t> connectionType() const override { return type_; }
        std::optional<std::uint32_t> type_;
    };
    const auto ask = [](CLiveRTPSource& source, std::uint32_t& type) {
        // A value that no input here answers with, so that a call which leaves `type` alone can be
        // told from one that writes 0.
        type = 77;
        return source.GetConfig({QM2_CFG_SPLITTER_CONNECTION_TYPE, type});
    };
    std::uint32_t type = 0;
    CLiveRTPSource source;
    source.SetGlobalConfig({});
    source.setDriver([] {});
    EXPECT_EQ(ask(source, type), QM2_OK);
    EXPECT_EQ(type, 0u) << "no input";
    source.attachInput(std::make_shared<LinkInput>(2), {});
    ASSERT_TRUE(isAccepted(source.Open("rtpliveview://tcphandle=42")));
    source.RunStep();
    EXPECT_EQ(ask(source, type), QM2_OK);
    EXPECT_EQ(type, 2u);
    source.Close();
    EXPECT_EQ(ask(source, type), QM2_OK);
    EXPECT_EQ(type, 0u) << "finished";

    CLiveRTPSource mute;
    mute.SetGlobalConfig({});
    mute.setDriver([] {});
    mute.attachInput(std::make_shared<LinkInput>(std::nullopt), {});
    ASSERT_TRUE(isAccepted(mute.Open("rtpliveview://tcphandle=42")));
    EXPECT_NE(ask(mute, type), QM2_OK) << "an input that cannot tell";
    EXPECT_EQ(type, 77u);
    mute.Close();
}

TEST_F(LiveSplitter, SurvivesRandomCommandsOnSpoiltStreams) {
    const Bytes whole = Stream().configs(clip, true).play(clip, 0, true).mark(201).play(clip, 2000, true).bytes;
    const auto run = [&](unsigned seed) {
        std::mt19937 random(seed);
        // Sixteen seeds of twelve rounds give 192 sessions. The commands' results are ignored, as
        // the aim is to get through without a crash or a hang. About one stream in three is sent
        // whole.
        for (int round = 0; round < 12; ++round) {
            FakeCamera source;
            Playback player;
            player.set(QM2_CFG_COMMON_CLOCK, &clock);
            if (random() % 2)
                player.set(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {kOpenEnded});
            source.send(random() % 3 ? mutated(whole, random) : whole);
            player.splitter.Open(source.url(random() % 2 ? "tcpliveview" : "rtpliveview"));
            if (random() % 4 != 0) {
                ASSERT_TRUE(test::waitUntil([&] { return source.allRead(); }));
            }
            const std::function<void()> commands[] = {
                [&] { player.readVideo(); },
                [&] { player.readAudio(); },
                [&] { player.seek(random() % 8 ? random() % 3000 : QM2_TIME_UNKNOWN); },
                [&] { random() % 2 ? player.splitter.Pause() : player.splitter.Start(); },
                [&] { player.set(QM2_CFG_SPLITTER_LIVE_NEED_BUFFER, random() % 2); },
                [&] { player.get(QM2_CFG_SPLITER_STATUS_CODE), player.get(QM2_CFG_COMMON_VIDEOSPECDATA); },
                [&] { random() % 20 ? player.error() : player.splitter.Stop(); },
            };
            // Half of the picks are reads straight away and the other half fall on all seven
            // commands, so reads make up 1/2 + 1/2 * 2/7 = 9/14. That moves the player through the
            // stream between seeks and pauses.
            for (auto count = random() % 200; count > 0; --count)
                commands[random() % 2 ? random() % 2 : random() % std::size(commands)]();
        }
    };
    // Each thread runs a copy of `run` that still refers to `whole`, `clip` and `clock`. The
    // vector is declared last, so its jthreads are joined before the locals they use are
    // destroyed.
    std::vector<std::jthread> players;
    for (unsigned seed = 0; seed < 16; ++seed)
        players.emplace_back(run, seed);
}

TEST(StreamBufIo, BearsSilenceAndErrorsForTheTimeOutButAPauseForEver) {
    FakeCamera camera;
    std::uint32_t now = 0;
    StreamBufIo input;
    ASSERT_EQ(input.IoOpen({.now = [&] { return now; }, .streamHandle = camera.handle()}), QM2_OK);
    Bytes room(16);
    const auto readAt = [&](std::uint32_t tick) { return now = tick, input.IoRead(room); };

    EXPECT_EQ(readAt(0), 0);
    // Silence during the pause does not count: the wait begins anew at 200000, so 230000 is
    // exactly 30 seconds and still borne, and 230001 is too late.
    input.setPaused(true);
    EXPECT_EQ(readAt(100'000), 0);
    input.setPaused(false);
    EXPECT_EQ(readAt(200'000), 0);
    EXPECT_EQ(readAt(230'000), 0);
    EXPECT_EQ(readAt(230'001), IBaseIo::kReadTimeout);

    camera.send(Bytes(10));
    // Waiting data comes before the error, and the error alone does not fail a read: it shows in
    // lastError while the silence runs on to the time-out at 280001.
    camera.setError(-64);
    EXPECT_EQ(readAt(240'000), 10);
    EXPECT_EQ(readAt(250'000), 0);
    EXPECT_EQ(input.lastError(), -64);
    EXPECT_EQ(readAt(280'001), IBaseIo::kReadTimeout);
    EXPECT_EQ(readAt(280'002), 0) << "once for each time-out";
}

} // namespace
} // namespace intake::testing
