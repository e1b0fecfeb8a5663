// The splitter against the stand-in's recording service, over TLS.
#include "engine/plugins/StreamIntake/tests/support/Playback.h"
#include "tests/standin/CloudRecordings.h"
#include "tests/support/Wait.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace intake::testing {
namespace {

class CloudPlayback : public ::testing::Test {
protected:
    CloudPlayback() { playback.set(QM2_CFG_SPLITTER_HTTPS_CERT_FILE, standIn.authorityFile()); }

    /// Spares ffmpeg the drawing of the recording time. The camera then loops two groups of one second.
    void loopClip() { standIn.control("camera", test::json({{"id", id}, {"clip", clip.file.string()}})); }

    // Gives what a looping camera shows from picture number first on. With a clip of 50 pictures,
    // number 60 is once[10].
    std::vector<std::string> loopedHashes(std::size_t first, std::size_t count) const {
        const auto once = test::ffmpegFrameHashes(clip.file);
        std::vector<std::string> hashes;
        for (std::size_t i = first; i < first + count; ++i)
            hashes.push_back(once[i % once.size()]);
        return hashes;
    }

    const Clip clip = Clip::make();
    const std::string id = test::demo::cameraId(1);
    test::StandIn standIn{{"--cameras", "1"}};
    const test::CloudRecordings store{standIn, id};
    Playback playback;
};

TEST_F(CloudPlayback, PlaysAWindowAcrossSegmentsWithoutASeam) {
    loopClip();
    const std::int64_t start = store.section(1, 0).start;
    // The key frames lie a second apart, so a start at 7.4 s falls back to 7 s. That makes the
    // difference -400 ms and the length 33 - 7 = 26 s.
    playback.set(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{start + 7400, start + 33000}});
    ASSERT_EQ(playback.open("ipcamera://" + store.address(1)), QM2_OK);
    EXPECT_EQ(playback.get(QM2_CFG_SPLITTER_TIMELINE_STARTTIME_DIFF), -400) << "back to the key frame";
    ASSERT_TRUE(playback.readToEnd());

    // Four fetches for 7 s to 33 s fit segments of 10 s: those that begin at 0, 10, 20 and 30 s.
    EXPECT_EQ(standIn.requests("/region-2/orbet/v6/section/download").size(), 4U);
    EXPECT_EQ(timesOf(playback.video), everyFrame(0, 26 * 25));
    // Second 7 is odd, so in a loop of two seconds playback begins with the second group, at
    // picture 25.
    EXPECT_EQ(decodedHashes(playback.video, clip.codec), loopedHashes(25, 26 * 25));
    const std::uint32_t soundFrameMs = playback.audio.at(0).spanMs;
    // Sound must run through as evenly as the pictures. Frames of 40 ms, for example, would make
    // 26000 / 40 = 650 of them.
    EXPECT_EQ(timesOf(playback.audio), everyFrame(0, 26000 / soundFrameMs, soundFrameMs));
}

TEST_F(CloudPlayback, PassesOverTheBFramesThatLostTheirReferencesOnlyWhereItCutTheRecording) {
    // Loops of 4 s with an I picture every 24: a segment, or a seek, may begin with one that is sent before the three
    // B pictures that are shown before it and refer to the group before it.
    const Clip openGroups = Clip::make({.frames = 100, .keyInterval = 24, .bFrames = 3, .openGop = true});
    standIn.control("camera", test::json({{"id", id}, {"clip", openGroups.file.string()}}));
    const std::int64_t start = store.section(1, 0).start;
    // Compares only the first count pictures and ignores what was decoded beyond them. With too
    // few, std::min keeps the range within the vector, and the shorter result then compares
    // unequal.
    const auto shown = [&](std::size_t first, std::size_t count) {
        const auto hashes = decodedHashes(playback.video, openGroups.codec);
        EXPECT_GE(hashes.size(), count);
        const auto once = test::ffmpegFrameHashes(openGroups.file);
        std::vector<std::string> expected;
        for (std::size_t i = first; i < first + count; ++i)
            expected.push_back(once[i % once.size()]);
        return std::vector(hashes.begin(), hashes.begin() + std::min(count, hashes.size())) == expected;
    };
    // 8 s is twice the loop of 4 s, so the first picture expected is number 0.
    playback.set(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{start + 8000, start + 30000}});
    ASSERT_EQ(playback.open("ipcamera://" + store.address(1)), QM2_OK);
    // Into the next segment, which begins with such a picture at 10.88 s.
    ASSERT_TRUE(playback.readPictures(125));
    // 100 pictures reach from 8 s to 12 s and so cross the join at 10.88 s. A B picture dropped
    // there would shift all later hashes.
    EXPECT_TRUE(shown(0, 100));

    // To 13 s, where the I picture at 12.96 s begins what is fetched.
    playback.forget();
    // The seek counts from the window's start: 8 s + 5 s = 13 s. The asynchronous result is the
    // expected one here, and the pictures are read afterwards.
    ASSERT_EQ(playback.seek(5000), QM2_ERR_ASYNC_PROC);
    ASSERT_TRUE(playback.readPictures(50));
    // 12.96 s is 0.96 s into the loop, which is picture 24. The B pictures shown before it must
    // not appear, because the group they refer to was not fetched.
    EXPECT_TRUE(shown(24, 40));
}

TEST_F(CloudPlayback, PassesOverTheBFramesOfARecordingThatTheStreamGoesOnWithAfterAGap) {
    const Clip openGroups = Clip::make({.frames = 100, .keyInterval = 24, .bFrames = 3, .openGop = true});
    standIn.control("camera", test::json({{"id", id}, {"clip", openGroups.file.string()}}));
    // The second recording begins at 0.97 s of the loop, so its first I picture, at 0.96 s, is sent before the three B
    // pictures that are shown before it and refer to a picture that was never recorded.
    const std::int64_t first = store.section(1, 0).start / 10000 * 10000 + 10000, second = first + 30970;
    Json::Value sections;
    sections[0][0] = first, sections[0][1] = first + 12000;
    sections[1][0] = second, sections[1][1] = second + 9000;
    standIn.control("timeline", test::json({{"id", id}, {"sections", sections}}));
    // Takes the last 4 s of the first recording and the first 3 s of the second.
    playback.set(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{first + 8000, second + 3000}});
    ASSERT_EQ(playback.open("ipcamera://" + store.address(1)), QM2_OK);
    // About 100 pictures lie before the gap, so 140 also bring the 40 behind it that are checked
    // below.
    ASSERT_TRUE(playback.readPictures(140));

    // What follows the gap plays as it was recorded, from that I picture on.
    const auto resumed = std::find_if(playback.video.begin(), playback.video.end(),
                                      [](const Frame& frame) { return frame.startMs > 10000; });
    ASSERT_GE(playback.video.end() - resumed, 40);
    EXPECT_TRUE(std::all_of(resumed, playback.video.end(),
                            [&](const Frame& frame) { return frame.startMs >= resumed->startMs; }));
    const auto once = test::ffmpegFrameHashes(openGroups.file);
    const auto hashes = decodedHashes(std::vector(resumed, resumed + 40), openGroups.codec);
    ASSERT_GE(hashes.size(), 36U);
    EXPECT_EQ(std::vector(hashes.begin(), hashes.begin() + 36), std::vector(once.begin() + 24, once.begin() + 60));
}

TEST_F(CloudPlayback, KeepsTheTimeOfAGapAndGoesOnInTheNextRegion) {
    loopClip();
    const QM2TimeRange before = store.section(1, -2), last = store.section(1, -1), next = store.section(0, 0);
    playback.set(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{before.end - 1000, last.start + 2000}});
    ASSERT_EQ(playback.open("ipcamera://" + store.address(1)), QM2_OK);
    ASSERT_TRUE(playback.readPictures(30));
    // The second before the gap holds pictures 0 to 24, so number 25 is the first one behind it.
    // With a gap of 30 s it would start at 31000 ms.
    EXPECT_EQ(playback.video[25].startMs, last.start - before.end + 1000);
    EXPECT_EQ(playback.messageCount(QM2_MESSAGE_TIMELINE_NEAR_END), 0U) << "it would cut off what is still to play";
    ASSERT_TRUE(playback.readPictures(70));
    ASSERT_TRUE(playback.awaitMessage(QM2_MESSAGE_TIMELINE_NEAR_END));

    // As the client answers that message.
    playback.forget();
    playback.set(QM2_CFG_SPLITTER_UPDATE_TIMELINE_URL, "ipcamera://" + store.address(0));
    // This window opens before the next recording begins, so there is nothing to show at its
    // start.
    playback.set(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{last.end + 60000, next.start + 3000}});
    ASSERT_EQ(playback.seek(0), QM2_ERR_ASYNC_PROC);
    ASSERT_TRUE(playback.readToEnd());
    EXPECT_EQ(timesOf(playback.video), everyFrame(0, 75));
    // The difference added to the window's start gives the recording time of the first picture. It
    // is positive here, because playback skipped forward, where a fall back to a key frame makes
    // it negative.
    EXPECT_EQ(last.end + 60000 + playback.get(QM2_CFG_SPLITTER_TIMELINE_STARTTIME_DIFF), next.start);
}

// The clip is not looped here: the camera draws the recording time, which lets pictures of
// different times be told apart.
TEST_F(CloudPlayback, ShowsThePicturesOfTheTimeAskedFor) {
    const std::int64_t start = store.section(2, 1).start;
    // Each window gets a new splitter, so nothing carries over from one to the next.
    const auto picturesOf = [&](QM2TimeRange window) {
        Playback player;
        player.set(QM2_CFG_SPLITTER_HTTPS_CERT_FILE, standIn.authorityFile());
        player.set(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {window});
        EXPECT_EQ(player.open("ipcamera://" + store.address(2)), QM2_OK);
        EXPECT_TRUE(player.readToEnd());
        return decodedHashes(player.video, fourcc::kH264);
    };
    const auto whole = picturesOf({start, start + 4000});
    // 60 pictures in 4 s are 15 a second. The start at 2.5 s falls back to the key frame at 2 s,
    // which is picture 30.
    ASSERT_EQ(whole.size(), 60U);
    EXPECT_EQ(picturesOf({start + 2500, start + 4000}), std::vector(whole.begin() + 30, whole.end()));
    // If all pictures looked alike, the comparison above would prove nothing.
    EXPECT_NE(whole[0], whole[30]);
}

TEST_F(CloudPlayback, FollowsARecordingThatIsStillRunning) {
    loopClip();
    const std::int64_t now = store.section(0, -1).end;
    // The window is empty and lies at the end of what is recorded so far. It must not end the
    // stream, which goes on with what the camera adds.
    playback.set(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{now, now}});
    ASSERT_EQ(playback.open("ipcamera://" + store.address(0)), QM2_OK);
    ASSERT_TRUE(playback.readPictures(60));
    EXPECT_EQ(timesOf(playback.video), everyFrame(0, 60));
}

TEST_F(CloudPlayback, NeedsATrustedServerAndARightSignature) {
    // 200000 plus libcurl's error 60, for a peer whose certificate could not be verified.
    constexpr std::uint32_t kUnverifiedPeer = 200060;
    const QM2Timeline timeline{store.section(1, 0)};
    Playback distrustful;
    distrustful.set(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, timeline);
    EXPECT_EQ(distrustful.open("ipcamera://" + store.address(1)), QM2_ERR_HTTP_NETWORK);
    EXPECT_EQ(distrustful.get(QM2_CFG_SPLITER_STATUS_CODE), kUnverifiedPeer);

    playback.set(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, timeline);
    // One character too many in the address is enough for a refusal. An answer from the server is
    // reported as its plain HTTP status, without the 200000 added to libcurl's errors.
    EXPECT_EQ(playback.open("ipcamera://" + store.address(1) + "0"), QM2_ERR_HTTP_NETWORK);
    EXPECT_EQ(playback.get(QM2_CFG_SPLITER_STATUS_CODE), 403U);
}

TEST_F(CloudPlayback, PlaysHighlightsBackToBackAndKnowsWhenEachWasRecorded) {
    loopClip();
    const std::int64_t first = store.event(1, -2).start, second = store.event(1, -1).start;
    // Only the start of this window selects: both events play in full although its end equals its
    // start.
    playback.set(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{first, first}});
    ASSERT_EQ(playback.open("highlights://" + store.address(1, "highlights")), QM2_OK);
    ASSERT_TRUE(playback.readPictures(75));
    // The id of a highlight is its start time. After 75 pictures, which are 3 s, the first one is
    // still current.
    EXPECT_EQ(playback.get(QM2_CFG_SPLITTER_CURRENT_HIGHLIGHTS_ID), std::uint64_t(first));
    ASSERT_TRUE(playback.readToEnd());

    EXPECT_EQ(timesOf(playback.video), everyFrame(0, 150));
    EXPECT_EQ(playback.get(QM2_CFG_SPLITTER_CURRENT_HIGHLIGHTS_ID), std::uint64_t(second));
    // Played time has no gap between the highlights, so the difference makes up for it. If the
    // second began 60 s after the first, it would be 57000.
    EXPECT_EQ(first + 3000 + playback.get(QM2_CFG_SPLITTER_TIMELINE_STARTTIME_DIFF), second);
}

TEST_F(CloudPlayback, DescramblesAProtectedRange) {
    loopClip();
    const std::int64_t start = store.section(1, 0).start;
    // The range travels in the address itself, so no timeline is set for this scheme.
    const std::string range = "&start_time=" + std::to_string(start) + "&end_time=" + std::to_string(start + 2000);
    ASSERT_EQ(playback.open("drmipcamera://" + store.address(1, "protected") + range + ";key=" + store.contentKey()),
              QM2_OK);
    ASSERT_TRUE(playback.readToEnd());
    EXPECT_EQ(decodedHashes(playback.video, clip.codec), loopedHashes(0, 50));

    Playback keyless;
    keyless.set(QM2_CFG_SPLITTER_HTTPS_CERT_FILE, standIn.authorityFile());
    // A missing key is no error: opening and reading to the end both succeed, and only the data
    // shows that it is still scrambled.
    ASSERT_EQ(keyless.open("drmipcamera://" + store.address(1, "protected") + range), QM2_OK);
    ASSERT_TRUE(keyless.readToEnd());
    EXPECT_NE(keyless.video.at(0).data, playback.video.at(0).data);
    EXPECT_NE(keyless.audio.at(0).data, playback.audio.at(0).data);
}

} // namespace
} // namespace intake::testing
