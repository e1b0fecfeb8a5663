#include "Rig.h"
#include "tests/support/Desktop.h"
#include "tests/support/Environment.h"

#include <deque>
#include <random>
#include <thread>

using namespace test;

namespace {

constexpr int kPlayers = 16;
constexpr int kRounds = 4;
constexpr int kCommandsPerRound = 25;

// Results are ignored, as a command may fail in the state it happens to meet. Play() has both 9
// and 10, so a paused player gets going again more often.
void giveRandomCommand(PlayerDriver& driver, const PlayerWindow& window, std::mt19937& random) {
    const float rates[] = {0.5F, 2, 4, 16};
    QM2VideoInfo video;
    switch (random() % 11) {
    case 0: driver->Pause(); break;
    case 1: driver->Seek(driver.positionMs() + random() % 1000); break;
    case 2: driver->SetVolume(random() % 101); break;
    case 3: driver->SetConfig({QM2_CFG_PLAYER_MODE, {QM2_PLAYER_MODE_FORWARD, rates[random() % 4]}}); break;
    case 4: driver->GetLastPlayedFrame(scratchFile(".jpg"), 0); break;
    case 5: driver->RefreshDisplay(); break;
    case 6: driver->SetConfig({QM2_CFG_DISPLAY_PARAM, window.displayParam()}); break;
    case 7: driver->GetVideoInfo({}, video); break;
    case 8: driver->SetConfig({QM2_CFG_COMMON_REFRESH_AUDIO_DEVICE}); break;
    default: driver->Play(); break;
    }
}

/// Live views and recordings by turns, closed at any moment from the first.
void torment(const StandIn& standIn, const PlayerWindow& window, int seed) {
    std::mt19937 random(seed);
    PlayerDriver driver(window);
    for (int round = 0; round < kRounds; ++round) {
        CameraFeed feed(standIn, demo::cameraId(1));
        // Seed 0 gets live, live, recording, recording and seed 1 the reverse, so each source
        // meets both an even round, which does not wait for a picture, and an odd one, which does.
        if ((seed + round / 2) % 2 == 0)
            feed.startLive();
        else
            driver->SetConfig(feed.startRecording(60'000));

        // Without this, states of the round before could satisfy the checks of this one.
        driver.log().clear();
        if (round % 2 == 0) {
            EXPECT_EQ(driver->Open(feed.url()), QM2_OK);
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % 30));
        } else {
            EXPECT_TRUE(driver.play(feed.url()) && driver.waitFor(QM2_STATE_PLAYER_VIDEO_RENDERING));
        }
        for (int command = 0; command < kCommandsPerRound; ++command) {
            giveRandomCommand(driver, window, random);
            // Even rounds multiply the pause by 0 and fire their commands back to back.
            std::this_thread::sleep_for(std::chrono::milliseconds(round % 2 * (random() % 40)));
        }
        driver->Close();
        EXPECT_EQ(driver.log().states().back(), QM2_STATE_PLAYER_STOPPED);
    }
}

} // namespace

TEST(Crowd, SixteenPlayersUnderRandomCommandsLeaveNothingBehind) {
    const SoundServer server;
    const Camera camera(makeVideoClip({.bFrames = 1}), "alaw");
    desktop();
    std::deque<PlayerWindow> windows;
    for (int index = 0; index < kPlayers; ++index)
        windows.emplace_back(Rect{index % 4 * 160, index / 4 * 90, 160, 90});

    // Libraries keep some things from their first use on.
    std::jthread(torment, std::cref(camera.standIn), std::cref(windows[0]), kPlayers).join();
    const size_t threads = threadCount(), descriptors = descriptorCount();
    {
        // Leaving this block joins the threads, so the players are gone before the counts are
        // compared.
        std::vector<std::jthread> users;
        for (int index = 0; index < kPlayers; ++index)
            users.emplace_back(torment, std::cref(camera.standIn), std::cref(windows[index]), index);
    }
    EXPECT_TRUE(waitUntil([&] { return threadCount() <= threads && descriptorCount() <= descriptors; }))
        << threadCount() << " threads for " << threads << ", " << descriptorCount() << " descriptors for "
        << descriptors;
}
