#include "Rig.h"

using namespace test;

namespace {

constexpr int kSamplesPerMs = SoundServer::kSampleRate / 1000;
constexpr int kLoud = 4000;

/// The sample at which each beep begins.
std::vector<int64_t> beepStarts(const Samples& sound) {
    std::vector<int64_t> starts;
    std::optional<int64_t> lastLoud;
    for (int64_t at = 0; at < std::ssize(sound); ++at) {
        if (std::abs(sound[at]) < kLoud)
            continue;
        if (!lastLoud || at - *lastLoud > 400 * kSamplesPerMs)
            starts.push_back(at);
        lastLoud = at;
    }
    return starts;
}

/// Gaps do not change the number of waves, but sound that is lost does.
int wavesIn(const Samples& sound) {
    int waves = 0;
    bool high = false;
    for (const int16_t sample : sound) {
        waves += !high && sample > kLoud;
        high = high ? sample > -kLoud : sample > kLoud;
    }
    return waves;
}

} // namespace

// A busy machine can spoil any single beep, but not put several in a row right by chance.
TEST(Sound, KeepsInStepWithThePicture) {
    const SoundServer server;
    Camera camera(clockClip(), "alaw");
    std::mutex mutex;
    std::vector<int64_t> flashes; // how much had been heard at each
    ClockPlayer player([&](uint32_t clipMs) {
        const std::lock_guard lock(mutex);
        if (clipMs % 1000 == 0)
            flashes.push_back(server.heardCount());
    });
    camera.feed.startLive();
    ASSERT_TRUE(player.driver.play(camera.feed.url()));

    std::vector<int64_t> latenessMs;
    const auto isInStep = [](int64_t ms) { return ms >= -50 && ms <= 100; };
    EXPECT_TRUE(waitUntil([&] {
        const auto beeps = beepStarts(server.heard());
        const std::lock_guard lock(mutex);
        latenessMs.clear();
        for (const int64_t flash : flashes) {
            const auto nearest =
                std::ranges::min_element(beeps, {}, [&](int64_t beep) { return std::abs(flash - beep); });
            if (nearest != beeps.end())
                latenessMs.push_back((flash - *nearest) / kSamplesPerMs);
        }
        return !std::ranges::search_n(latenessMs, 3, true, {}, isInStep).empty();
    })) << testing::PrintToString(latenessMs);
    RecordProperty("latenessMs", testing::PrintToString(latenessMs));
    player.driver->Close();
}

// A sound server that is starved of processor time can lose the very end, so one whole playback in a few is enough.
TEST(Sound, IsPlayedWholeToTheEndOfARecording) {
    constexpr uint32_t kLengthMs = 2000 + kBeepMs; // ends with the last sample of a beep
    constexpr int kWaves = 3 * kBeepMs * kBeepHz / 1000;
    const SoundServer server;
    Camera camera(clockClip(), "ulaw");

    int waves = 0;
    for (int attempt = 0; attempt < 5 && waves != kWaves; ++attempt) {
        const int before = wavesIn(server.heard());
        ClockPlayer player;
        player.driver->SetConfig(camera.feed.startRecording(kLengthMs));
        ASSERT_TRUE(player.driver.play(camera.feed.url()));
        ASSERT_TRUE(player.driver.waitFor(QM2_STATE_PLAYER_STOPPED));
        const size_t settled = server.heardCount() + 300 * kSamplesPerMs;
        ASSERT_TRUE(waitUntil([&] { return server.heardCount() > settled; }));
        waves = wavesIn(server.heard()) - before;
    }
    EXPECT_EQ(waves, kWaves);
    EXPECT_NEAR(pitchOf(server.heard(), SoundServer::kSampleRate), kBeepHz, 5);
}

TEST(Sound, APlayerMutedBeforeItsStartIsSilentUntilItIsUnmuted) {
    const SoundServer server;
    Camera camera(clockClip(), "alaw");
    ClockPlayer player;
    player.driver->SetStereoVolume(0, 0);
    camera.feed.startLive();
    ASSERT_TRUE(player.driver.play(camera.feed.url()));

    ASSERT_TRUE(player.waitForPicture(1600));
    EXPECT_EQ(rootMeanSquare(server.heard()), 0);
    player.driver->SetVolume(100);
    EXPECT_TRUE(waitUntil([&] { return !beepStarts(server.heard()).empty(); }));
}
