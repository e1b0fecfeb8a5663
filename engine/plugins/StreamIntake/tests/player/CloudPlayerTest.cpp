// Cloud recordings through all of the engine's plug-ins, driven as the client drives them.
#include "base/Crypto.h"
#include "tests/driver/PlayerDriver.h"
#include "tests/standin/CloudRecordings.h"
#include "tests/support/Media.h"
#include "tests/support/Wait.h"

#include <gmock/gmock.h>

namespace {

using namespace ::testing;

class CloudPlayer : public ::testing::TestWithParam<const char*> {
protected:
    CloudPlayer() {
        standIn.control("camera", test::json({{"id", id}, {"clip", clip.string()}, {"sound", GetParam()}}));
        driver->SetConfig({QM2_CFG_SPLITTER_HTTPS_CERT_FILE, standIn.authorityFile()});
    }

    // A picture is known by the MD5 of its raw bytes, so it can be found again among ffmpeg's
    // hashes of the same clip. The lock guards shown, which the test reads through shownRange.
    void onPicture(const QM2Picture& picture) {
        const std::lock_guard lock(mutex);
        shown.push_back(zr::crypto::toHex(
            zr::crypto::md5(std::string_view(static_cast<const char*>(picture.data), picture.info.dwLength))));
    }

    /// The numbers in the clip of the first and the last picture shown. A busy machine may drop any in between.
    std::pair<long, long> shownRange() {
        const std::lock_guard lock(mutex);
        // A hash that is not in the clip gives the clip's length, here 250, and not an error. The
        // callers' upper bounds catch that.
        const auto numberOf = [this](const std::string& hash) {
            return std::ranges::find(pictures, hash) - pictures.begin();
        };
        // Braces evaluate from left to right, so at(0) throws if nothing was shown before back()
        // could touch an empty vector.
        return {numberOf(shown.at(0)), numberOf(shown.back())};
    }

    const std::filesystem::path clip = test::makeVideoClip({.frames = 250});
    const std::vector<std::string> pictures = test::ffmpegFrameHashes(clip);
    const std::string id = test::demo::cameraId(1);
    test::StandIn standIn{{"--cameras", "1"}};
    const test::CloudRecordings store{standIn, id};

    std::mutex mutex;
    std::vector<std::string> shown;
    // Stays last, so that it is destroyed first: its callback uses the mutex and the hashes above.
    test::PlayerDriver driver{[this](const QM2Picture& picture) { onPicture(picture); }};
};

TEST_P(CloudPlayer, JumpsAGapAndKnowsTheRecordingTimeBehindIt) {
    const QM2TimeRange before = store.section(1, 0), after = store.section(1, 1);
    const QM2TimeRange window{before.end - 1500, after.start + 2000};
    driver->SetConfig({QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {window}});
    ASSERT_TRUE(driver.play("ipcamera://" + store.address(1)));
    // The position counts recording time from the window's start, gap included; without the gap it
    // would end near 3500 ms. A player that stops early also ends the wait.
    ASSERT_TRUE(test::waitUntil([&] {
        return window.start + driver.positionMs() >= after.start || driver.state() == QM2_STATE_PLAYER_STOPPED;
    }));
    EXPECT_LE(window.start + driver.positionMs(), window.end + 1000);
    ASSERT_TRUE(driver.waitFor(QM2_STATE_PLAYER_STOPPED));

    // The first picture comes from the clip's last 50 and the last from its first 50, so both
    // sides of the gap were shown.
    EXPECT_THAT(shownRange(), Pair(AllOf(Ge(200), Lt(250)), Lt(50)));
    EXPECT_EQ(driver.log().last(QM2_STATE_PLAYER_STOPPED)->resStatus, QM2_OK);
}

TEST_P(CloudPlayer, ChangesSpeedAndMovesToAnotherRegion) {
    const QM2TimeRange first = store.section(1, 0), second = store.section(0, 0);
    driver->SetConfig({QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{first.start + 8000, first.end}}});
    ASSERT_TRUE(driver.play("ipcamera://" + store.address(1)));
    ASSERT_TRUE(test::waitUntil([&] { return driver.positionMs() > 200; }));
    driver->SetConfig({QM2_CFG_PLAYER_MODE_ORIGINAL, {QM2_PLAYER_MODE_FORWARD, 4}});
    ASSERT_EQ(driver->SetConfig({QM2_CFG_PLAYER_MODE, {QM2_PLAYER_MODE_FORWARD, 4}}), QM2_OK);
    // The window begins 8 s into the section, so 4000 ms stands for 12 s.
    ASSERT_TRUE(test::waitUntil([&] { return driver.positionMs() > 4000; })) << "into the next segment";

    // The address and the window of the other region are both in place before the seek, whose 0
    // then means the new window's start.
    driver->SetConfig({QM2_CFG_SPLITTER_UPDATE_TIMELINE_URL, "ipcamera://" + store.address(0)});
    driver->SetConfig({QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{second.start + 3000, second.start + 7000}}});
    ASSERT_EQ(driver->Seek(0), QM2_OK);
    ASSERT_TRUE(driver.waitFor(QM2_STATE_PLAYER_STOPPED));
    // At 25 pictures a second, 8 s is picture 200, and the second window from 3 s to 7 s is
    // pictures 75 to 174.
    EXPECT_THAT(shownRange(), Pair(Ge(200), AllOf(Ge(75), Lt(175))));
    EXPECT_EQ(standIn.requests("/region-3/*").size(), 1U);
}

// The value itself becomes the end of the test's name, where gtest takes only letters and digits.
INSTANTIATE_TEST_SUITE_P(Sounds, CloudPlayer, ::testing::Values("alaw", "none"),
                         [](const auto& info) { return info.param; });

} // namespace
