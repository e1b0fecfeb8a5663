// Recording what a player plays, through all of the engine's plug-ins.
#include "Rig.h"
#include "base/Files.h"
#include "engine/boxwriterhub/tests/Judge.h"
#include "tests/support/Environment.h"

using namespace test;
using namespace testing;

namespace {

class PlayedStream : public Test {
protected:
    explicit PlayedStream(std::filesystem::path clip = clockClip())
        : m_clip(std::move(clip)), m_camera(m_clip, "alaw") {
        m_camera.feed.startLive();
        if (!m_driver.play(m_camera.feed.url()) || !waitUntil([&] { return m_player.shown().size() >= 10; }))
            throw std::runtime_error("the live view did not play");
    }

    /// As the client does, which registers for each recording.
    QM2Result startRecord(const std::filesystem::path& target) {
        m_driver->RegisterRecordCallback([this](const QM2RecordEvent& event) {
            const std::lock_guard lock(m_mutex);
            m_events.push_back(event);
        });
        return m_driver->StartRecord(target);
    }

    std::vector<QM2RecordEvent> events() {
        const std::lock_guard lock(m_mutex);
        return m_events;
    }
    bool has(QM2RecordEvent::Type type) {
        return std::ranges::any_of(events(), [&](const QM2RecordEvent& event) { return event.type == type; });
    }

    /// Records until the file is this long, and stops.
    std::filesystem::path record(uint32_t lengthMs) {
        const std::filesystem::path file = scratchFile(".mp4");
        EXPECT_EQ(startRecord(file), QM2_OK);
        EXPECT_TRUE(waitUntil([&] {
            const auto all = events();
            return !all.empty() && all.back().type == QM2RecordEvent::Length && all.back().lengthMs > lengthMs;
        }));
        EXPECT_EQ(m_driver->StopRecord(), QM2_OK);
        EXPECT_TRUE(waitUntil([&] { return has(QM2RecordEvent::Finished); }));
        return file;
    }

    const std::filesystem::path m_clip;
    Camera m_camera;
    ClockPlayer m_player;
    PlayerDriver& m_driver = m_player.driver;

private:
    std::mutex m_mutex;
    std::vector<QM2RecordEvent> m_events;
};

} // namespace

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

class FiveMegapixelStream : public PlayedStream {
protected:
    FiveMegapixelStream() : PlayedStream(makeVideoClip(kFiveMegapixels)) {}
};

TEST_F(FiveMegapixelStream, RecordsFromTheNextKeyFrameOn) {
    constexpr auto spec = kFiveMegapixels;
    const std::vector<std::string> clip = ffmpegFrameHashes(m_clip);
    ASSERT_EQ(clip.size(), std::size_t(spec.frames));
    // The live loop began at the clip's only IDR picture, which has been shown; the next key frames are CRA pictures.
    const std::filesystem::path file = record(4000);
    const std::vector<std::string> recorded = ffmpegFrameHashes(file);
    ASSERT_GE(recorded.size(), std::size_t(4 * spec.rate));
    EXPECT_EQ(ffprobe(file, "stream=nb_frames", "v"), std::vector{std::to_string(recorded.size())})
        << "no picture that cannot be shown";

    const auto first = std::ranges::find(clip, recorded.front());
    ASSERT_NE(first, clip.end());
    const auto start = first - clip.begin();
    EXPECT_EQ(start % spec.keyInterval, 0);
    EXPECT_GT(start, 0) << "not where the loop starts over";
    // Every picture in order; the newest ones may miss the B-frames that would have come after the stop.
    for (std::size_t i = 0; i + spec.bFrames + 1 < recorded.size(); ++i)
        ASSERT_EQ(recorded[i], clip[(std::size_t(start) + i) % clip.size()]) << "picture " << i;
}

TEST(CardRecording, KeepsEveryPictureOfAFiveMegapixelCamera) {
    const std::filesystem::path clip = makeVideoClip(kFiveMegapixels);
    Camera camera(clip, "alaw");
    PlayerDriver driver([](const QM2Picture&) {});
    driver->SetConfig(camera.feed.startRecording(kFiveMegapixels.frames * 1000 / kFiveMegapixels.rate));
    ASSERT_TRUE(driver.play(camera.feed.url()));
    std::atomic<bool> finished = false;
    driver->RegisterRecordCallback([&](const QM2RecordEvent& event) {
        if (event.type == QM2RecordEvent::Finished)
            finished = true;
    });
    const std::filesystem::path file = scratchFile(".mp4");
    ASSERT_EQ(driver->StartRecord(file), QM2_OK);
    ASSERT_TRUE(driver.waitFor(QM2_STATE_PLAYER_STOPPED));
    driver->StopRecord();
    ASSERT_TRUE(waitUntil([&] { return finished.load(); }));

    // From the first key frame that the recording met, at most one group of pictures in.
    EXPECT_GE(ffmpegFrameHashes(file).size(), std::size_t(kFiveMegapixels.frames - kFiveMegapixels.keyInterval));
}
