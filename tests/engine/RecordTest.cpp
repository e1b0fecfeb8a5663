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
    PlayedStream() {
        m_camera.feed.startLive();
        if (!m_driver.play(m_camera.feed.url()) || !m_player.waitForPicture(400))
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

    Camera m_camera{clockClip(), "alaw"};
    ClockPlayer m_player;
    PlayerDriver& m_driver = m_player.driver;

private:
    std::mutex m_mutex;
    std::vector<QM2RecordEvent> m_events;
};

} // namespace

TEST_F(PlayedStream, KeepsWhatWasPlayedInAFileThatPlays) {
    const std::filesystem::path file = scratchFile(".mp4");
    ASSERT_EQ(startRecord(file), QM2_OK);
    ASSERT_TRUE(waitUntil([&] {
        const auto all = events();
        return !all.empty() && all.back().type == QM2RecordEvent::Length && all.back().lengthMs > 2000;
    }));
    EXPECT_EQ(m_driver->StopRecord(), QM2_OK);
    ASSERT_TRUE(waitUntil([&] { return has(QM2RecordEvent::Finished); }));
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
