/*
 * Exercises the video page, its control bar, the tiles and the pop-ups through real mouse and key
 * events and through signals emitted on the core's behalf. Most tests build on VideoPage, which
 * shows a whole page; those on VideoWidgets create single widgets. Since no camera is attached,
 * play states are injected by calling slots or emitting core signals, and the tests then look at
 * visibility, check marks and recorded signals. Results that arrive later are awaited with
 * waitUntil.
 */
#include "VideoFixture.h"
#include "src/ui/Zerano/video/WgtVideoMain.h"
#include "src/ui/Zerano/video/controls/WgtPtz.h"
#include "src/ui/Zerano/video/tile/EnduranceRuns.h"
#include "src/ui/Zerano/video/tile/Overlays.h"
#include "src/ui/Zerano/video/tile/WgtVideoItem.h"
#include "src/ui/Zerano/video/tile/WgtVideoTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QMovie>
#include <QTimer>

#include <optional>

using namespace testing;

namespace {

class VideoPage : public VideoWidgets {
protected:
    // The page has to be shown, because isVisible is false for any child of a hidden window.
    VideoPage() {
        page.resize(1049, 774);
        page.show();
    }

    WgtVideoItem& tile(int index) const { return *child<WgtVideoItem>(page, QString("WgtVideoItem%1").arg(index)); }

    // Sorted, so that expectations do not depend on the order of the child tree. The playback tile
    // appears with index -1.
    std::vector<int> visibleTiles() const {
        std::vector<int> indexes;
        for (const WgtVideoItem* item : page.findChildren<WgtVideoItem*>()) {
            if (item->isVisible())
                indexes.push_back(item->GetPlayerIndex());
        }
        std::ranges::sort(indexes);
        return indexes;
    }

    WgtVideoMain page{nullptr};
};

} // namespace

// Follows one page through split, zoom, playback and logout, each step starting from the state the
// last one left.
TEST_F(VideoPage, TheGridFollowsSplitZoomAndMode) {
    EXPECT_THAT(visibleTiles(), ElementsAre(0));
    click(page, "pBtn_Split3");
    EXPECT_THAT(visibleTiles(), SizeIs(9));
    // The render widget of a new tile may appear later than the tile itself, hence the wait.
    ASSERT_TRUE(test::waitUntil([&] { return child(tile(5), "wgt_Render")->isVisible(); }));
    // In a grid of three columns tile 5 is the last of the second row: it shares its x with tile 2
    // and its y with tile 3.
    EXPECT_EQ(tile(5).pos(), QPoint(tile(2).x(), tile(3).y()));

    // A double click zooms the tile and makes it current.
    QTest::mouseDClick(&tile(2), Qt::LeftButton);
    EXPECT_THAT(visibleTiles(), ElementsAre(2));
    EXPECT_EQ(core->GetCurrentVideoIndex(), 2);
    // A device already playing in the zoomed tile leaves the zoom alone; one in tile 5 ends it,
    // since that tile would be hidden.
    emit core->signalDeviceAlreadyPlayInIndex(2);
    EXPECT_THAT(visibleTiles(), ElementsAre(2));
    emit core->signalDeviceAlreadyPlayInIndex(5);
    EXPECT_THAT(visibleTiles(), SizeIs(9));

    emit core->signalVideoModeChange(VIDEO_MODE_PLAYBACK, VIEW_TIMELINE_SERVER);
    EXPECT_THAT(visibleTiles(), ElementsAre(-1));
    EXPECT_TRUE(child(page, "WgtPlaybackControl")->isVisible());
    // Logging out in playback leads back to live and to a single tile, although the grid was split
    // into nine before.
    emit core->signalLogout();
    EXPECT_THAT(visibleTiles(), ElementsAre(0));
    EXPECT_TRUE(child<QPushButton>(page, "pBtn_Live")->isChecked());
}

TEST_F(VideoPage, ATileShowsWhatItsPlayerIsDoing) {
    WgtVideoItem& item = tile(0);
    const QMovie* animation = child<QLabel>(item, "lab_Waiting")->movie();
    // Loading after a retry must keep the retry text, or the user would not learn that this is
    // another attempt.
    item.slotPlayStatusChange(PLAY_STATUS_RETRYING, {});
    item.slotPlayStatusChange(PLAY_STATUS_LOADING, {});
    EXPECT_THAT(text(item, "lab_PleaseWait"), HasSubstr("retrying"));
    // The waiting animation is shared by the tiles: it runs on while tile 1 still loads and stops
    // only once no tile waits.
    tile(1).slotPlayStatusChange(PLAY_STATUS_LOADING, {});
    item.slotPlayStatusChange(PLAY_STATUS_PLAYING, {});
    EXPECT_TRUE(item.IsWaitingHidden());
    EXPECT_EQ(animation->state(), QMovie::Running);
    tile(1).slotPlayStatusChange(PLAY_STATUS_NONE, {});
    EXPECT_EQ(animation->state(), QMovie::NotRunning);

    auto* recording = child<WgtVideoInRecording>(item);
    item.slotPlayRecord(true, zr::kStatusFailed);
    EXPECT_FALSE(recording->isVisible());
    item.slotPlayRecord(true, zr::kStatusOk);
    item.slotUpdateRecordTime(3725);
    EXPECT_TRUE(recording->isVisible());
    // 3725 seconds are 1 hour (3600), 2 minutes (120) and 5 seconds.
    EXPECT_EQ(text(*recording, "lab_Time"), "01:02:05");
    item.slotPlayRecord(false, zr::kStatusFailed);
    EXPECT_FALSE(recording->isVisible()) << "a recording that failed has ended";
    // Started again so that the last check can show a playback failure ending a recording.
    item.slotPlayRecord(true, zr::kStatusOk);
    auto* talk = child<WgtVideoInTalk>(item);
    item.slotPlayTalk(true, zr::kStatusOk);
    item.slotPlayTalk(false, zr::kStatusFailed);
    EXPECT_TRUE(talk->isVisible()) << "a failed stop talks on";
    item.slotPlayTalk(false, zr::kErrorNoMicrophone);
    EXPECT_FALSE(talk->isVisible()) << "a talk whose microphone went has ended";

    // Every code shows the error, but only some offer a retry. The code is appended to the message
    // to tell which one failed.
    for (const auto& [code, retry] : {std::pair{516, true}, {513, false}, {2114029221, true}}) {
        item.slotPlayStatusChange(PLAY_STATUS_FAILED, code);
        EXPECT_TRUE(child(item, "lab_Error")->isVisible());
        EXPECT_EQ(child(item, "pBtn_Retry")->isVisible(), retry) << code;
    }
    // The failures above have also removed the mark of the recording that was still running.
    EXPECT_FALSE(recording->isVisible());
}

// Drives the bar by core signals alone and reads the buttons back.
TEST_F(VideoPage, TheBarOffersWhatThePlayStatusAllows) {
    const QWidget& bar = *page.GetVideoControl();
    EXPECT_FALSE(child(bar, "pBtn_ScreenShot")->isVisible());
    // isEnabled does not depend on visibility, so buttons that are hidden for lack of a player can
    // be tested too. Names are returned in the order of the list, which ElementsAre relies on.
    const auto enabledAt = [&](PLAY_STATUS_E status) {
        emit core->signalPlayStatusChange(status, {});
        std::vector<std::string> names;
        for (const char* name : {"pBtn_ScreenShot", "pBtn_Pause", "pBtn_Record", "pBtn_SwitchTimeLine"}) {
            if (child(bar, name)->isEnabled())
                names.push_back(name);
        }
        return names;
    };
    EXPECT_THAT(enabledAt(PLAY_STATUS_PLAYING), SizeIs(4));
    EXPECT_THAT(enabledAt(PLAY_STATUS_FAILED), ElementsAre("pBtn_SwitchTimeLine"));
    EXPECT_THAT(enabledAt(PLAY_STATUS_PAUSED), ElementsAre("pBtn_ScreenShot", "pBtn_Pause"));
    // A paused video shows the button checked, which stands for "Replay".
    EXPECT_TRUE(child<QPushButton>(bar, "pBtn_Pause")->isChecked());

    emit core->signalRecordStatusChange(true, zr::kStatusOk, {}, false);
    EXPECT_FALSE(child<QPushButton>(bar, "pBtn_Record")->isChecked()) << "that was another tile";
    emit core->signalRecordStatusChange(true, zr::kStatusOk, {}, true);
    EXPECT_TRUE(child<QPushButton>(bar, "pBtn_Record")->isChecked());
    emit core->signalRecordStatusChange(false, zr::kStatusFailed, {}, true);
    EXPECT_FALSE(child<QPushButton>(bar, "pBtn_Record")->isChecked()) << "a failed recording has ended too";
    // The successful start matters: without it the button would be unchecked anyway and the next
    // check would prove nothing.
    emit core->signalTalkStatusChange(true, zr::kStatusOk);
    emit core->signalTalkStatusChange(false, zr::kErrorNoMicrophone);
    EXPECT_FALSE(child<QPushButton>(bar, "pBtn_Talk")->isChecked()) << "the microphone went";
}

// The button must be updated before the message box opens, as a modal box can hold up the
// remaining slots of the signal until it is closed.
TEST_F(VideoPage, TheRecordButtonShowsTheEndOfARecordingThatTheBoxTellsOf) {
    const auto* record = child<QPushButton>(*page.GetVideoControl(), "pBtn_Record");
    emit core->signalRecordStatusChange(true, zr::kStatusOk, {}, true);
    ASSERT_TRUE(record->isChecked());

    // Empty means that no box was seen yet, which differs from a box seen with the button
    // unchecked.
    std::optional<bool> checkedUnderTheBox;
    QTimer boxWatch;
    // A timer still fires inside the box's own event loop. It looks at the button from there and
    // closes the box, so that the emit below can return.
    QObject::connect(&boxWatch, &QTimer::timeout, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            checkedUnderTheBox = record->isChecked();
            box->close();
        }
    });
    boxWatch.start(10);
    emit core->signalRecordStatusChange(false, zr::kErrorDiskFull, "/records/clip.mp4", true);
    ASSERT_TRUE(test::waitUntil([&] { return checkedUnderTheBox.has_value(); }));
    EXPECT_FALSE(*checkedUnderTheBox);
}

TEST_F(VideoPage, TheHiddenTestPanelDrivesThePlayer) {
    // Before a test panel exists the shortcut does nothing.
    QTest::keyClick(child(page, "wgt_VideoArea"), Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(page.findChild<WgtVideoTest*>());

    tile(0).CreateTestPanel()->setSecond(std::chrono::milliseconds(0));
    const auto* panel = child<WgtVideoTest>(page);
    // The modifiers must match exactly: an additional Shift keeps the panel hidden.
    QTest::keyClick(child(page, "wgt_VideoArea"), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(panel->isVisible());
    QTest::keyClick(child(page, "wgt_VideoArea"), Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(panel->isVisible());
    QTest::keyClick(child(page, "wgt_VideoArea"), Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(panel->isVisible());

    // Without a camera every snapshot fails, and says so.
    core->disconnect(child(page, "wgt_VideoArea"));
    int snapshots = 0;
    // Counts finished snapshots, failed ones included, so three loops must give exactly three.
    QObject::connect(core, &ZrCore::signalScreenShotFinish, panel, [&] { ++snapshots; });
    child<QLineEdit>(*panel, "lEdt_LoopTime")->setText("3");
    click(*panel, "pBtn_Combine");
    EXPECT_TRUE(test::waitUntil([&] { return snapshots == 3; }));
}

// Covers three reasons for having no active run: no player, the PTZ button, and a loop count of
// zero.
TEST_F(VideoWidgets, ATestPanelStartsNoRunWithoutAPlayerLoopsOrAPtzRun) {
    WgtVideoItem item(nullptr, 3);
    EnduranceRuns* runs = item.CreateTestPanel();
    const auto* panel = child<WgtVideoTest>(item);
    QSignalSpy downloads(panel, &WgtVideoTest::signalDownloadTest);
    click(*panel, "pBtn_Download");
    EXPECT_EQ(runs->activeRuns(), 0);
    // Even without a player the request itself is announced, with the panel's three preset values.
    ASSERT_EQ(downloads.count(), 1);
    EXPECT_EQ(downloads[0], (QList<QVariant>{1000, QVariant::fromValue<ZrInt64>(1562825936), 120}));

    item.SetVideoManager(core->GetVideoManager(3));
    click(*panel, "pBtn_Ptz");
    EXPECT_EQ(runs->activeRuns(), 0);
    child<QLineEdit>(*panel, "lEdt_LoopTime")->setText("0");
    click(*panel, "pBtn_Record");
    // Waits, because a run with zero loops may be counted briefly before it ends.
    EXPECT_TRUE(test::waitUntil([&] { return runs->activeRuns() == 0; }));
}

// Walks a pressed pointer across the pad and expects one report per change. It must finish within
// the pad's one-second repeat, as a tick would add an entry.
TEST_F(VideoWidgets, ThePtzPadReportsSectorsOutsideItsHubAndReleasesWhenHidden) {
    WgtPtz pad(nullptr);
    std::vector<std::pair<int, bool>> sent;
    QObject::connect(&pad, &WgtPtz::signalChangePtz, [&](int direction, bool pressed) {
        sent.push_back({direction, pressed});
    });
    // The hub's corner (58, 49) plus its half size of 21.
    const QPoint centre(79, 70);
    pad.show();
    // The hub, 21 pixels round the centre, points nowhere.
    QTest::mousePress(&pad, Qt::LeftButton, {}, centre + QPoint(3, 2));
    // The first two offsets stay in the hub, 14² + 14² = 392 being below 21² = 441, and (-40, 5)
    // stays in sector 0, so these three add nothing. (-60, 0) lies just on the rim and counts;
    // (61, 0) is outside and gives 8, the value for no direction.
    for (const QPoint offset : {QPoint(-12, -12),
                                {14, 14},
                                {-60, 0},
                                {-40, 5},
                                {-30, -30},
                                {0, -40},
                                {40, 0},
                                {61, 0},
                                {-30, 30},
                                {0, 20},
                                {0, 23}})
        moveMouse(pad, centre + offset);
    // Hiding while pressed adds the final release, with the last direction.
    pad.hide();
    EXPECT_THAT(sent, ElementsAre(Pair(8, true), Pair(0, true), Pair(1, true), Pair(2, true), Pair(4, true),
                                  Pair(8, true), Pair(7, true), Pair(8, true), Pair(6, true), Pair(6, false)));
}

TEST_F(VideoWidgets, SelectorsAnnounceOnlyTheUsersNewChoice) {
    WgtPopup<WgtSelectVideoQuality> quality;
    WgtPopup<WgtSelectVideoSpeed> speed;
    std::vector<int> chosen;
    QObject::connect(quality.m_pWidget, &WgtSelectVideoQuality::signalSwitchVideoQuality,
                     [&](int value) { chosen.push_back(value); });
    QObject::connect(speed.m_pWidget, &WgtSelectVideoSpeed::signalSwitchVideoSpeed,
                     [&](int value) { chosen.push_back(value); });

    // Setting the option from code must not be announced, so it is missing from `chosen`.
    quality.m_pWidget->SetChecked(VIDEO_QUALITY_SD);
    quality.show();
    // This option is already checked, so nothing toggles and the pop-up stays open.
    click(quality, "pBtn_Option0");
    EXPECT_TRUE(quality.isVisible());
    click(quality, "pBtn_Option1");
    EXPECT_FALSE(quality.isVisible());
    // The first click hits the speed already checked: it closes the pop-up without an
    // announcement. The second chooses a new one, so two clicks add one value.
    for (const char* option : {"pBtn_Option2", "pBtn_Option4"}) {
        speed.show();
        click(speed, option);
        EXPECT_FALSE(speed.isVisible());
    }
    EXPECT_THAT(chosen, ElementsAre(VIDEO_QUALITY_HD, VIDEO_SPEED_QUADRUPLE));
}
