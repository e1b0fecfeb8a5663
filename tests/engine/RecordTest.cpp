// Recording what a player plays, through all of the engine's plug-ins.
#include "PlayedStream.h"
#include "base/Files.h"
#include "engine/boxwriterhub/tests/Judge.h"
#include "tests/support/Environment.h"

using namespace test;
using namespace testing;

TEST_F(PlayedStream, KeepsWhatWasPlayedInAFileThatPlays) {
    const std::filesystem::path file = record(2000);
    EXPECT_EQ(events().back().path, file.string());
    EXPECT_EQ(ffmpegComplaints(file), "");
    EXPECT_THAT(ffprobe(file, "stream=codec_type"), ElementsAre("video", "audio"));
}

TEST_F(PlayedStream, AFileThatCannotBeMadeIsAFailureAndNeverFinished) {
    const std::filesystem::path blocker = scratchFile(".txt");
    zr::writeFile(blocker, "a file where a folder should be");
    const QM2Result started = startRecord(blocker / "clip.mp4");
    if (started == QM2_OK) {
        // The first frame that reaches the file that could not be made ends the recording.
        EXPECT_TRUE(waitUntil([&] { return has(QM2RecordEvent::Failed); }));
        EXPECT_EQ(events().back().path, "");
        EXPECT_EQ(m_driver->StopRecord(), QM2_OK) << "nothing records any more";
    }
    EXPECT_FALSE(has(QM2RecordEvent::Finished)) << "with an empty path";
}

TEST_F(PlayedStream, AFullDiskEndsTheRecordingAndKeepsWhatPlays) {
    const std::filesystem::path file = scratchFile(".mp4");
    {
        const FullDisk disk(20'000);
        ASSERT_EQ(startRecord(file), QM2_OK);
        ASSERT_TRUE(waitUntil([&] { return has(QM2RecordEvent::Failed); })) << "without a stop";
    }
    EXPECT_FALSE(has(QM2RecordEvent::Finished));
    EXPECT_EQ(events().back().path, file.string());
    EXPECT_EQ(ffmpegComplaints(file), "");
    EXPECT_GT(secondsOf(file), 1);
    EXPECT_EQ(m_driver->StopRecord(), QM2_OK) << "nothing records any more";
}

class SpokenStream : public PlayedStream {
protected:
    SpokenStream() : PlayedStream(makeSpeechClip()) {}
};

TEST_F(SpokenStream, KeepsTheLevelOfSpeech) {
    constexpr int kRate = 8000;
    const Samples said = ffmpegSound(m_clip, kRate);
    const Samples recorded = ffmpegSound(record(10'000), kRate);
    // One whole loop of the clip, wherever in it the recording began, past the first second.
    ASSERT_GE(recorded.size(), said.size() + kRate);
    EXPECT_NEAR(levelDifferenceDb(std::span(recorded).subspan(kRate, said.size()), said), 0, 3);
}

// A file of a camera with B-frames, played from the disk: the recording shows its pictures in the file's order, one
// frame interval apart.
TEST(PlayedFile, KeepsTheOrderOfItsBFrames) {
    const std::filesystem::path clip =
        ffmpegMake({"-f", "lavfi", "-i", "testsrc2=rate=25:size=320x180", "-t", "10", "-pix_fmt", "yuv420p", "-c:v",
                    "libx264", "-preset", "ultrafast", "-bf", "3", "-g", "25"},
                   ".mp4");
    PlayerDriver driver([](const QM2Picture&) {});
    ASSERT_TRUE(driver.play(clip.string()));
    std::mutex mutex;
    std::vector<QM2RecordEvent> events;
    driver->RegisterRecordCallback([&](const QM2RecordEvent& event) {
        const std::lock_guard lock(mutex);
        events.push_back(event);
    });
    const auto lastEvent = [&] {
        const std::lock_guard lock(mutex);
        return events.empty() ? QM2RecordEvent{} : events.back();
    };
    const std::filesystem::path file = scratchFile(".mp4");
    ASSERT_EQ(driver->StartRecord(file), QM2_OK);
    ASSERT_TRUE(waitUntil([&] { return lastEvent().lengthMs > 3000; }));
    ASSERT_EQ(driver->StopRecord(), QM2_OK);
    ASSERT_TRUE(waitUntil([&] { return lastEvent().type == QM2RecordEvent::Finished; }));

    EXPECT_EQ(ffmpegComplaints(file), "");
    // A stop between a picture and the B-frames shown before it leaves these out at the end.
    constexpr std::size_t kBFrames = 3;
    std::vector<std::string> recorded = ffmpegFrameHashes(file);
    ASSERT_GT(recorded.size(), 50U);
    recorded.resize(recorded.size() - kBFrames);
    const std::vector<std::string> all = ffmpegFrameHashes(clip);
    EXPECT_FALSE(std::ranges::search(all, recorded).empty()) << "pictures of the clip, in a row";
    const std::vector<std::string> shown = ffprobe(file, "frame=pts_time", "v");
    for (std::size_t i = 1; i < recorded.size(); ++i)
        ASSERT_NEAR(std::stod(shown.at(i)) - std::stod(shown[i - 1]), kFrameMs / 1000.0, 0.002) << "picture " << i;
}
