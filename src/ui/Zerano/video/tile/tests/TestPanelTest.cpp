#include "src/common/ZrBase/Files.h"
#include "src/core/ZrSettingsHub/LocalConfig.h"
#include "src/ui/Zerano/core/tests/play/PlayTest.h"
#include "src/ui/Zerano/video/tile/EnduranceRuns.h"
#include "src/ui/Zerano/video/tile/WgtVideoItem.h"
#include "src/ui/Zerano/video/tile/WgtVideoTest.h"

#include <QLineEdit>
#include <QPushButton>

using namespace test;
using testing::Ge;

namespace {

constexpr Rgb kBlue{0, 0, 200};

/// A tile bound to the first live player of a signed-in client, with its test panel.
class TestPanel : public testing::Test, protected Viewer {
protected:
    TestPanel() {
        item.SetVideoManager(&tile(0));
        runs = item.CreateTestPanel();
        runs->setSecond(std::chrono::milliseconds(10));
        panel = item.findChild<WgtVideoTest*>();
        core.AttachDeviceAsync(camera(1), false);
    }

    /// Runs that button's loops `count` times and waits until they have all been done.
    void run(const char* button, int count) const {
        panel->findChild<QLineEdit*>("lEdt_LoopTime")->setText(QString::number(count));
        panel->findChild<QPushButton*>(button)->click();
        ASSERT_EQ(runs->activeRuns(), 1);
        ASSERT_TRUE(waitUntil([&] { return runs->activeRuns() == 0; }));
    }

    int announcedCount(PLAY_STATUS_E status) const {
        return static_cast<int>(std::ranges::count(announced(0), Shown{status}));
    }

    WgtVideoItem item{nullptr, 0};
    EnduranceRuns* runs = nullptr;
    WgtVideoTest* panel = nullptr;
};

} // namespace

TEST_F(TestPanel, AStopRunStopsAndRetriesThePlayerEachLoopAndLeavesItPlaying) {
    ASSERT_TRUE(showsLive(0, kBlue));
    const int retriesBefore = announcedCount(PLAY_STATUS_LOADING);
    run("pBtn_Stop", 2);

    EXPECT_SOON(announcedCount(PLAY_STATUS_LOADING), Ge(retriesBefore + 2));
    EXPECT_SOON(shown(0), kPlaying);
    EXPECT_TRUE(showsLive(0, kBlue));
    EXPECT_TRUE(waitUntil([&] { return item.IsWaitingHidden(); }));
}

TEST_F(TestPanel, ASnapshotRunSavesOnePictureALoopAmongTheUsersSnapshots) {
    ASSERT_TRUE(showsLive(0, kBlue));
    run("pBtn_ScreenShot", 2);
    const std::filesystem::path folder = localConfigInstance()->GetCapturePath();
    for (const char* loop : {"0", "1"})
        EXPECT_TRUE(std::filesystem::exists(folder / (zr::safeFileName(demo::cameraId(1)) + "-" + loop + ".jpg")));
    EXPECT_EQ(shown(0), kPlaying);
}
