#include "Rig.h"

#include <csignal>

using namespace std::chrono_literals;
using namespace test;
using namespace testing;

namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

/// How far the clip has fallen behind the wall clock, but for a constant.
double delayMs(const ClockPlayer::Shown& picture) {
    // The wall clock counts from its own epoch, so a single value means nothing and differences
    // do. A picture of clip time 400 shown at 10000 gives 9600; one of 700 shown at 10500 gives
    // 9800, which is 200 ms further behind.
    return Milliseconds(picture.when.time_since_epoch()).count() - picture.clipMs;
}

/// How fast the pictures moved through the clip in the last second and a half; 0 until there is as much.
double recentRate(const ClockPlayer& player) {
    const auto shown = player.shown();
    // Walks back from the newest picture to the first that is at least 1.5 s older, and divides
    // clip time by wall time: 3000 ms of clip in 1500 ms is a rate of 2. With no pictures the loop
    // is never entered.
    for (auto each = shown.rbegin(); each != shown.rend(); ++each) {
        const Milliseconds elapsed = shown.back().when - each->when;
        if (elapsed >= 1500ms)
            return (shown.back().clipMs - each->clipMs) / elapsed.count();
    }
    return 0;
}

class Control : public Test {
protected:
    void playLive() {
        m_camera.feed.startLive();
        ASSERT_TRUE(m_driver.play(m_camera.feed.url()));
        ASSERT_TRUE(m_player.waitForPicture(400));
    }

    void playRecording(uint32_t lengthMs) {
        // The feed returns the configuration that suits its recording, and the player needs it
        // before it opens the URL.
        m_driver->SetConfig(m_camera.feed.startRecording(lengthMs));
        ASSERT_TRUE(m_driver.play(m_camera.feed.url()));
        ASSERT_TRUE(m_player.waitForPicture(kFrameMs));
    }

    bool hears(uint32_t message) {
        // Searches the whole log, so a message that arrived before the call counts as well.
        return waitUntil([&] { return m_driver.log().sawMessage(message); });
    }

    Camera m_camera{clockClip(), "alaw"};
    ClockPlayer m_player;
    // Refers into m_player and therefore has to be declared after it.
    PlayerDriver& m_driver = m_player.driver;
};

} // namespace

TEST_F(Control, AStalledLiveViewBuffersAndPlaysOnAfterwards) {
    playLive();
    // Buffering during start-up is logged too, and would otherwise end the wait below before the
    // stall took effect.
    m_driver.log().clear();
    m_camera.setStalled(true);
    ASSERT_TRUE(m_driver.waitFor(QM2_STATE_PLAYER_BUFFERING));
    const size_t before = m_player.shown().size();
    m_camera.setStalled(false);
    ASSERT_TRUE(waitUntil([&] { return m_player.shown().size() > before + 25; }));
    EXPECT_THAT(m_driver.log().all(QM2_STATE_PLAYER_BUFFERING), Contains(Field(&QM2PlayerCallbackData::dwParam1, 100)));
}

TEST_F(Control, AnUnbufferedLiveViewOnlySaysThatItHasStalled) {
    // Set before playing starts, so that the view opens without a buffer.
    m_driver->SetConfig({QM2_CFG_SPLITTER_LIVE_NEED_BUFFER, false});
    playLive();
    m_camera.setStalled(true);
    ASSERT_TRUE(hears(QM2_MESSAGE_BUFFERING_START));
    const size_t before = m_player.shown().size();
    m_camera.setStalled(false);
    ASSERT_TRUE(hears(QM2_MESSAGE_BUFFERING_END));
    EXPECT_TRUE(waitUntil([&] { return m_player.shown().size() > before + 10; }));
    // The stall is reported through messages alone; the state must not have changed to buffering
    // for good.
    EXPECT_EQ(m_driver.state(), QM2_STATE_PLAYER_PLAYING);
}

TEST_F(Control, ALiveViewThatStaysSilentStopsWithAnError) {
    playLive();
    m_driver->Close();
    m_driver.log().clear();
    // The camera is silent before the new session begins, so the player never gets a first picture
    // and the receive timeout has to end the attempt.
    m_camera.setStalled(true);
    m_camera.feed.startLive();
    m_driver->SetConfig({QM2_CFG_SPLITER_RECV_TIMEOUT, 300});
    EXPECT_FALSE(m_driver.play(m_camera.feed.url()));
    ASSERT_TRUE(m_driver.waitFor(QM2_STATE_PLAYER_STOPPED));
    EXPECT_EQ(m_driver.log().last(QM2_STATE_PLAYER_STOPPED)->resStatus, QM2_ERR_STREAMING_N_TIMEOUT);
}

TEST_F(Control, TheDelayIsCutBackAfterABurst) {
    playLive();
    const double usualMs = delayMs(m_player.shown().front());

    // A frozen service sends all that it owes at once.
    m_camera.standIn.process().signal(SIGSTOP);
    // The result is kept and checked after the service is resumed, so a failure here does not
    // leave the process frozen.
    const bool heldUp =
        waitUntil([&] { return std::chrono::steady_clock::now() - m_player.shown().back().when > 2500ms; });
    const uint32_t frozenAtMs = m_player.lastMs();
    m_camera.standIn.process().signal(SIGCONT);
    ASSERT_TRUE(heldUp);

    ASSERT_TRUE(m_player.waitForPicture(frozenAtMs + kFrameMs));
    // The freeze adds over 2500 ms of delay. From a usual value of 1000 that makes more than 3500,
    // and the player must come back below 1700, which playing on at normal speed would not
    // achieve.
    EXPECT_TRUE(waitUntil([&] { return delayMs(m_player.shown().back()) < usualMs + 700; }))
        << delayMs(m_player.shown().back()) - usualMs;
}

TEST_F(Control, PausesSeeksAndEnds) {
    playRecording(kClockClipMs);
    ASSERT_EQ(m_driver->Pause(), QM2_OK);
    const uint32_t pausedMs = m_driver.positionMs();
    EXPECT_EQ(m_driver.log().last(QM2_STATE_PLAYER_PAUSE)->dwParam1, pausedMs);

    // A camera cannot be asked to seek, so the target has to be in the source's buffer.
    IQM2Player& player = m_driver.player();
    // Adds the buffered span to the last picture's time to find how far the buffer reaches: 1000
    // plus 6700 is 7700, which will do. The limit lies 300 ms beyond the seek target.
    ASSERT_TRUE(
        waitUntil([&] { return m_player.lastMs() + configValue(player, QM2_CFG_SPLITER_BUFFERED_SPAN) > 7600; }));
    EXPECT_EQ(m_driver.positionMs(), pausedMs);
    ASSERT_EQ(m_driver->Seek(7300), QM2_OK);
    ASSERT_TRUE(m_player.waitForPicture(7000));
    EXPECT_EQ(m_player.lastMs(), 7000) << "the key frame before the target";

    ASSERT_EQ(m_driver->Play(), QM2_OK);
    ASSERT_TRUE(m_driver.waitFor(QM2_STATE_PLAYER_STOPPED));
    // A picture is stamped with its start, so the last one lies one frame before the clip's end.
    EXPECT_EQ(m_player.lastMs(), kClockClipMs - kFrameMs);
    EXPECT_EQ(m_driver.log().last(QM2_STATE_PLAYER_STOPPED)->resStatus, QM2_OK);
    EXPECT_EQ(m_driver.log().last(QM2_STATE_PLAYER_STOPPED)->dwParam1, 1) << "completed";
}

TEST_F(Control, ARecordingPlaysAtEachSpeedButALiveViewOnlyAtItsOwn) {
    playLive();
    EXPECT_EQ(m_driver->SetConfig({QM2_CFG_PLAYER_MODE, {QM2_PLAYER_MODE_FORWARD, 2}}), QM2_ERR_UNSUPPORTED);
    EXPECT_EQ(m_driver->Seek(1000), QM2_ERR_UNSUPPORTED);
    m_driver->Close();

    // An hour of recording cannot run out while the fastest speed is being measured.
    playRecording(3'600'000);
    for (const float rate : {4.0F, 2.0F, 0.5F}) {
        ASSERT_EQ(m_driver->SetConfig({QM2_CFG_PLAYER_MODE, {QM2_PLAYER_MODE_FORWARD, rate}}), QM2_OK);
        const auto since = std::chrono::steady_clock::now();
        EXPECT_TRUE(waitUntil([&] {
            // More than 1.5 s must have passed since the change, so that the old speed has left
            // the measured window. The tolerance is 5 percent: at speed 4, rates between 3.8 and
            // 4.2 pass.
            return m_player.shown().back().when - since > 1500ms && std::abs(recentRate(m_player) / rate - 1) < 0.05;
        })) << recentRate(m_player)
            << " instead of " << rate;
    }
}
