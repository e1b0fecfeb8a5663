// Recording a five-megapixel camera: its pictures in order from the next key frame, and every one of a card's.
#include "PlayedStream.h"
#include "engine/boxwriterhub/tests/Judge.h"

using namespace test;
using namespace testing;

namespace {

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

} // namespace
