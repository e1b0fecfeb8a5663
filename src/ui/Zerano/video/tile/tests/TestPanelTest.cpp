/*
 * Checks the endurance-test panel at two levels. The first test takes the panel alone and spies on
 * its signals; the others click its buttons on a tile bound to a player and look at what the
 * player announced or which files were saved. The fixture shortens the runs' second, so that whole
 * loops finish within a test.
 */
#include "base/Files.h"
#include "src/core/ZrSettingsHub/LocalConfig.h"
#include "src/ui/Zerano/core/support/MetaTypes.h"
#include "src/ui/Zerano/core/tests/play/PlayTest.h"
#include "src/ui/Zerano/video/tile/EnduranceRuns.h"
#include "src/ui/Zerano/video/tile/WgtVideoItem.h"
#include "src/ui/Zerano/video/tile/WgtVideoTest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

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
        // The runs count their pauses in seconds; here one lasts 10 ms.
        runs->setSecond(std::chrono::milliseconds(10));
        // Works because CreateTestPanel makes the panel a child of the tile.
        panel = item.findChild<WgtVideoTest*>();
        core.AttachDeviceAsync(camera(1), false);
    }

    /// Runs that button's loops `count` times and waits until they have all been done.
    void run(const char* button, int count) const {
        panel->findChild<QLineEdit*>("lEdt_LoopTime")->setText(QString::number(count));
        panel->findChild<QPushButton*>(button)->click();
        // Checked right after the click: if no run had started, the wait for 0 below would succeed
        // at once and prove nothing. A failed ASSERT leaves only this helper, and the test goes
        // on.
        ASSERT_EQ(runs->activeRuns(), 1);
        ASSERT_TRUE(waitUntil([&] { return runs->activeRuns() == 0; }));
    }

    // Counts over all that the player has announced so far, so a test has to compare with an
    // earlier count.
    int announcedCount(PLAY_STATUS_E status) const {
        return static_cast<int>(std::ranges::count(announced(0), Shown{status}));
    }

    // As a member of the derived class, the tile is destroyed before the Viewer base.
    WgtVideoItem item{nullptr, 0};
    EnduranceRuns* runs = nullptr;
    WgtVideoTest* panel = nullptr;
};

} // namespace

TEST(TestPanelFields, EachButtonReadsTheFieldsAsTheyStandAndATextReadsAsNothing) {
    // QSignalSpy stores the arguments as QVariants, so their types are registered before the spies
    // are made.
    zr::registerCoreMetaTypes();
    WgtVideoTest panel(nullptr);
    QSignalSpy downloads(&panel, &WgtVideoTest::signalDownloadTest);
    QSignalSpy seeks(&panel, &WgtVideoTest::signalSeekTest);
    QSignalSpy ptz(&panel, &WgtVideoTest::signalPtzTest);

    // As it opens: two minutes from 2019-07-11 06:18:56 UTC, a thousand times.
    panel.findChild<QPushButton*>("pBtn_Download")->click();
    ASSERT_EQ(downloads.count(), 1);
    const QList<QVariant>& download = downloads.at(0);
    EXPECT_EQ(std::tuple(download[0].toInt(), download[1].toLongLong(), download[2].toInt()),
              std::tuple(1000, 1562825936LL, 120));

    // An empty text converts to 0, which is the count expected below; the start time is read
    // independently of it.
    panel.findChild<QLineEdit*>("lEdt_LoopTime")->setText("");
    panel.findChild<QLineEdit*>("lEdt_StartTime")->setText("1700000000");
    panel.findChild<QPushButton*>("pBtn_PlayBack")->click();
    ASSERT_EQ(seeks.count(), 1);
    EXPECT_EQ(std::pair(seeks.at(0)[0].toInt(), seeks.at(0)[1].toLongLong()), std::pair(0, 1700000000LL));

    panel.findChild<QPushButton*>("pBtn_Ptz")->click();
    EXPECT_EQ(ptz.count(), 1);
}

TEST_F(TestPanel, AStopRunStopsAndRetriesThePlayerEachLoopAndLeavesItPlaying) {
    ASSERT_TRUE(showsLive(0, kBlue));
    // The first play has announced its own loading, which must not count towards the run.
    const int retriesBefore = announcedCount(PLAY_STATUS_LOADING);
    run("pBtn_Stop", 2);

    // Two loops add at least two loadings. More are allowed, since a play may need another
    // attempt.
    EXPECT_SOON(announcedCount(PLAY_STATUS_LOADING), Ge(retriesBefore + 2));
    EXPECT_SOON(shown(0), kPlaying);
    EXPECT_TRUE(showsLive(0, kBlue));
    EXPECT_TRUE(waitUntil([&] { return item.IsWaitingHidden(); }));
}

TEST_F(TestPanel, ASnapshotRunSavesOnePictureALoopAmongTheUsersSnapshots) {
    ASSERT_TRUE(showsLive(0, kBlue));
    run("pBtn_ScreenShot", 2);
    const std::filesystem::path folder = localConfigInstance()->GetCapturePath();
    // Loops are numbered from 0, so two of them leave files ending in -0.jpg and -1.jpg.
    for (const char* loop : {"0", "1"})
        EXPECT_TRUE(std::filesystem::exists(folder / (zr::safeFileName(demo::cameraId(1)) + "-" + loop + ".jpg")));
    EXPECT_EQ(shown(0), kPlaying);
}
