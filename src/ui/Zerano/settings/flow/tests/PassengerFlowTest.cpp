/*
 * Drives the real page with simulated clicks and drags and checks what it asks of the settings
 * manager. The manager is given a camera without a token, so it drops the requests, while signal
 * spies still record them. The tests themselves play the camera: flowSettings() makes up its
 * settings, and emitting signalAddThumbnail stands for the answer to a picture request. The hub is
 * started once for the whole process, after the first test has built a page without it.
 */
#include "src/core/ZrSettingsHub/CurlPool.h"
#include "src/net/settings/DeviceSettings.h"
#include "src/ui/Zerano/assets/Assets.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/core/requests/MgrDevThumbnail.h"
#include "src/ui/Zerano/settings/flow/QDrawRegionWgt.h"
#include "src/ui/Zerano/settings/flow/WgtPassengerFlowSetting.h"
#include "src/ui/Zerano/settings/manager/MgrPcSetting.h"
#include "src/ui/Zerano/widgets/calendar/QCalendarTimeEdit.h"
#include "tests/support/Wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gmock/gmock.h>

using namespace testing;

namespace {

using Settings = zr::DEVICE_CURRENT_SETTING_NEEDED;
using Region = std::array<int, 4>; ///< x, y, width, height in per-mille

const QString kCamera = "cam-flow-1";

// Local time, as the page itself reads and writes it, so the tests hold in any time zone.
ZrInt64 secondsAt(QDate day, int hour) {
    return QDateTime(day, QTime(hour, 0)).toSecsSinceEpoch();
}

/// The fixed day on which the page saves its counting period.
ZrInt64 savedAt(int hour) {
    return secondsAt({2019, 6, 29}, hour);
}

std::pair<ZrInt64, ZrInt64> period(const QList<QVariant>& sent) {
    return {sent.at(0).toLongLong(), sent.at(1).toLongLong()};
}

Region region(const QList<QVariant>& sent) {
    return {sent.at(0).toInt(), sent.at(1).toInt(), sent.at(2).toInt(), sent.at(3).toInt()};
}

// Builds settings as the window would hand them over. The hours are set on a day other than the
// one the page saves with, so a test that compares with savedAt() also shows that the day is
// replaced.
Settings flowSettings(std::vector<zr::PERSON_REGION_ITEM> regions, int status = zr::PERSON_STATUS_ON,
                      std::vector<std::pair<int, int>> hours = {}) {
    Settings settings;
    settings.personStatus = {1, status};
    settings.personRegion.value = std::move(regions);
    for (const auto& [start, end] : hours) {
        zr::TURN_OFF_SCHEDULE_ITEM item;
        item.repeatType = 1;
        item.start = secondsAt({2024, 3, 1}, start);
        item.end = secondsAt({2024, 3, 1}, end);
        settings.personSchedules.value.push_back(item);
    }
    return settings;
}

void startHub() {
    // The static makes later calls do nothing, as both suites call this within one process.
    static const bool started = [] {
        InitializeCurl();
        ZrDataCore::Instance()->Initialize(ZrDataCore::LanDiscovery::Off);
        // Without a token the manager runs no request: the page's signals are all there is to see.
        MgrPcSetting::instance()->SetCurrentDevice(kCamera.toStdString(), "1", "");
        return true;
    }();
    (void)started;
}

bool waitingForPicture(const WgtPassengerFlowSetting& page) {
    // A child counts as visible only while its window is shown, so the page must have been shown
    // before this can be true.
    return page.findChild<QLabel*>("lab_Waiting")->isVisible();
}

// Declared first, so that it runs before the hub has ever been started.
TEST(FlowPageBeforeTheHub, TakesItsPictureFromTheHubStartedAfterIt) {
    zr::InstallAssets("en");
    // Fails if another test has started the hub earlier, in which case this one would prove
    // nothing.
    ASSERT_EQ(ZrDataCore::Instance()->GetMgrDevThumbnail(), nullptr);
    WgtPassengerFlowSetting page(nullptr);
    page.show();
    startHub();

    // Filling the page is the moment at which it looks for the thumbnail manager, so the hub has
    // to be up by now and the picture may be sent only afterwards.
    page.SetCurrentSettings(flowSettings({}));
    EXPECT_TRUE(waitingForPicture(page));
    QPixmap picture(64, 36);
    picture.fill(Qt::gray);
    emit ZrDataCore::Instance()->GetMgrDevThumbnail()->signalAddThumbnail(kCamera, picture, true);
    EXPECT_FALSE(waitingForPicture(page));
}

/// The page in a window of its own, fed as the settings window feeds it, with the manager's requests recorded.
class FlowPage : public Test {
protected:
    // Runs before the first fixture is built, which is needed because the member `thumbnails` is
    // read from the hub as the fixture is constructed.
    static void SetUpTestSuite() {
        zr::InstallAssets("en");
        startHub();
    }

    // The pause of 1 ms keeps retries quick. The page is shown since a hidden one makes no
    // retries.
    FlowPage() {
        page.SetThumbnailRetry({std::chrono::milliseconds(1), 2});
        page.show();
    }

    template <typename Widget = QWidget>
    Widget* child(const QString& name) const {
        // Throws instead of returning null, so a renamed widget fails the test with its name and
        // does not crash it.
        auto* found = page.findChild<Widget*>(name);
        if (!found)
            throw std::runtime_error("no such widget: " + name.toStdString());
        return found;
    }

    std::string timeIn(const QString& picker) const { return child<QCalendarTimeEdit>(picker)->text().toStdString(); }

    QDrawRegionWgt& surface() const { return *child<QDrawRegionWgt>("wgtDrawRegion"); }
    bool waiting() const { return waitingForPicture(page); }

    void drag(QPoint from, QPoint to) const {
        QTest::mousePress(&surface(), Qt::LeftButton, {}, from);
        // No button changes during a move, but the left one is held, which is how Qt describes a
        // drag. The events are sent to the surface directly, so `to` may lie outside it.
        QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&surface(), &move);
        QTest::mouseRelease(&surface(), Qt::LeftButton, {}, to);
    }

    /// Presses Confirm, answers the question with `answer`, and returns the box's text.
    QString pressConfirm(const char* answer = "pBtn_Confirm") const {
        QString asked;
        // The click on Confirm returns only after the message box is closed, so the answer has to
        // be arranged beforehand: the timer fires within the box's own event loop. The captured
        // references stay valid, as this method is still waiting then.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            asked = box->findChild<QLabel*>("lab_Desc")->text();
            box->findChild<QPushButton*>(answer)->click();
        });
        child<QPushButton>("pBtnSure")->click();
        return asked;
    }

    // Confirms and takes the one region out of its spy, so it can be called repeatedly. Statuses
    // and periods are left in theirs and pile up, which is why some tests read those with
    // takeLast().
    Region savedRegion() {
        pressConfirm();
        EXPECT_EQ(regions.count(), 1);
        return region(regions.takeLast());
    }

    void fail(const QString& camera = kCamera) const { emit thumbnails->signalAddThumbnail(camera, {}, false); }

    // Manager and hub are shared by the tests, but page and spies are new for each one, so the
    // counts begin at zero.
    MgrPcSetting* const manager = MgrPcSetting::instance();
    MgrDevThumbnail* const thumbnails = ZrDataCore::Instance()->GetMgrDevThumbnail();
    WgtPassengerFlowSetting page{nullptr};
    QSignalSpy statuses{manager, &MgrPcSetting::signalSetPassengerFlowStatus};
    QSignalSpy periods{manager, &MgrPcSetting::signalSetPassengerFlowSchedules};
    QSignalSpy regions{manager, &MgrPcSetting::signalSetPassengerFlowRegion};
    QSignalSpy pictureRequests{manager, &MgrPcSetting::signalGetThumbnail};
};

} // namespace

TEST_F(FlowPage, FillingThePageShowsTheCamerasValuesAndOnlyAsksForItsPicture) {
    // The second schedule, 20 to 21, must be ignored. A period that ends at 18:00 shows that the
    // first one is used.
    page.SetCurrentSettings(flowSettings({{100, 200, 400, 300}}, zr::PERSON_STATUS_ON, {{8, 18}, {20, 21}}));
    EXPECT_EQ(timeIn("editStartTime"), "08:00");
    EXPECT_EQ(timeIn("editEndTime"), "18:00");
    EXPECT_TRUE(child<QCheckBox>("checkBoxOn")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("checkBoxOff")->isChecked());
    EXPECT_TRUE(waiting());

    // Cancelling a choice in the picker returns to the camera's hour.
    auto* start = child<QCalendarTimeEdit>("editStartTime");
    start->ShowPopup();
    start->findChild<QPushButton*>("pBScrollCancel")->click();
    EXPECT_EQ(timeIn("editStartTime"), "08:00");

    // A second filling with no schedule and no region must leave nothing of the first camera's
    // values.
    page.SetCurrentSettings(flowSettings({}, zr::PERSON_STATUS_OFF_BY_SCHEDULE));
    EXPECT_EQ(timeIn("editStartTime"), "00:00");
    EXPECT_EQ(timeIn("editEndTime"), "00:00");
    EXPECT_FALSE(child<QCheckBox>("checkBoxOn")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("checkBoxOff")->isChecked());

    // One picture request for each of the two fillings. The check boxes and pickers changed as
    // well, yet that must not send a setting.
    EXPECT_EQ(pictureRequests.count(), 2);
    EXPECT_EQ(statuses.count() + periods.count() + regions.count(), 0);
}

TEST_F(FlowPage, SavingSendsStateAndPeriodOnTheFixedDayAndAnUntouchedRegionAsItCame) {
    // The record keeps height before width.
    page.SetCurrentSettings(flowSettings({{100, 200, 400, 300}}, zr::PERSON_STATUS_OFF_BY_MANUAL, {{8, 18}}));
    EXPECT_EQ(pressConfirm().toStdString(), "Are you sure you want to save the settings?");
    EXPECT_EQ(statuses.takeFirst().at(0), false);
    EXPECT_EQ(period(periods.takeFirst()), std::pair(savedAt(8), savedAt(18)));
    EXPECT_THAT(region(regions.takeFirst()), ElementsAre(100, 200, 300, 400));

    // A camera without a region, or a deleted region, is saved as no region: never as the last camera's.
    page.SetCurrentSettings(flowSettings({}));
    // An empty region has both corners at 0, and since both ends are counted it reads as 0 - 0 + 1
    // = 1 in width and height.
    EXPECT_THAT(savedRegion(), ElementsAre(0, 0, 1, 1));
    EXPECT_EQ(statuses.takeLast().at(0), true);
    EXPECT_EQ(period(periods.takeLast()), std::pair(savedAt(0), savedAt(0)));
    page.SetCurrentSettings(flowSettings({{10, 20, 30, 40}}));
    child<QPushButton>("pBtnDelete")->click();
    EXPECT_THAT(savedRegion(), ElementsAre(0, 0, 1, 1));
}

TEST_F(FlowPage, ACancelledQuestionOrAnEndBeforeTheStartSendsNothing) {
    page.SetCurrentSettings(flowSettings({{100, 200, 400, 300}}));
    pressConfirm("pBtn_Cancel");
    child<QCalendarTimeEdit>("editStartTime")->setText("10:00");
    child<QCalendarTimeEdit>("editEndTime")->setText("09:00");
    // The question is confirmed here, so what stops the saving is the check of the times, 09:00
    // being before 10:00.
    pressConfirm();
    EXPECT_EQ(statuses.count() + periods.count() + regions.count(), 0);

    // Equal start and end are the limit that still passes.
    child<QCalendarTimeEdit>("editEndTime")->setText("10:00");
    pressConfirm();
    EXPECT_EQ(period(periods.takeFirst()), std::pair(savedAt(10), savedAt(10)));
}

TEST_F(FlowPage, OnAndOffArePairedAndCancelClosesTheWindow) {
    page.SetCurrentSettings(flowSettings({}, zr::PERSON_STATUS_ON));
    auto* on = child<QCheckBox>("checkBoxOn");
    auto* off = child<QCheckBox>("checkBoxOff");
    // Starting from on, the clicks check "off", then "on", then uncheck "on", which has to check
    // "off" again.
    for (QCheckBox* box : {off, on, on}) {
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        EXPECT_NE(on->isChecked(), off->isChecked());
    }
    EXPECT_TRUE(off->isChecked());

    QSignalSpy closes(&page, &WgtPassengerFlowSetting::signalCloseSetting);
    child<QPushButton>("pBtnCancel")->click();
    EXPECT_EQ(closes.count(), 1);
}

TEST_F(FlowPage, EachDrawAllowsOneDragWhichIsNormalisedAndClampedToTheSurface) {
    ASSERT_EQ(surface().size(), QSize(389, 244));
    // Each corner becomes per-mille by itself, rounded down, and both ends count. In the first row
    // x is 38 * 1000 / 389 = 97, the right edge 155 * 1000 / 389 = 398, and the width 398 - 97 + 1
    // = 302. The second row drags the other way with the same result. In the third the end is held
    // at the last pixel, (388, 243), which gives 997 - 514 + 1 = 484 and 995 - 409 + 1 = 587.
    const struct {
        QPoint from, to;
        Region saved;
    } drags[] = {
        {{38, 48}, {155, 146}, {97, 196, 302, 403}},
        {{155, 146}, {38, 48}, {97, 196, 302, 403}},
        {{200, 100}, {500, 400}, {514, 409, 484, 587}},
        {{200, 100}, {-50, -30}, {0, 0, 515, 410}},
    };
    page.SetCurrentSettings(flowSettings({{100, 200, 400, 300}}));
    for (const auto& [from, to, saved] : drags) {
        child<QPushButton>("pBtnDraw")->click();
        drag(from, to);
        EXPECT_THAT(savedRegion(), ElementsAreArray(saved)) << from.x() << "," << from.y();
    }

    // Without another click on Draw the surface takes no drag; a picture that comes late keeps the drawing.
    drag({1, 1}, {300, 200});
    QPixmap picture(64, 36);
    picture.fill(Qt::gray);
    emit thumbnails->signalAddThumbnail(kCamera, picture, true);
    EXPECT_THAT(savedRegion(), ElementsAre(0, 0, 515, 410));
}

TEST_F(FlowPage, ThePictureIsTheOpenCamerasAndAFailedOneIsAskedForAgainLessOftenUntilThePageGivesUp) {
    page.SetThumbnailRetry({std::chrono::milliseconds(20), 2});
    page.SetCurrentSettings(flowSettings({{100, 200, 400, 300}}));
    ASSERT_EQ(pictureRequests.count(), 1);
    QPixmap other(64, 36);
    other.fill(Qt::red);
    emit thumbnails->signalAddThumbnail("cam-other", other, true);
    // Another camera's failure must not start a retry, which would add a request to the counts
    // below.
    fail("cam-other");
    EXPECT_TRUE(waiting());

    QElapsedTimer clock;
    // The first failure is followed by a pause of 20 ms, the second by one of 40 ms; the limits
    // are 18 and 36 ms to allow for early timers.
    for (const int requests : {2, 3}) {
        clock.start();
        fail();
        ASSERT_TRUE(test::waitUntil([&] { return pictureRequests.count() == requests; }));
        // Qt's timers may fire a little early.
        EXPECT_GE(clock.elapsed(), 18 * (1 << (requests - 2))) << "the pause doubles";
    }
    // Both retries are spent, so this failure ends the waiting. A third retry would come after 80
    // ms, hence the wait of 100 ms before counting.
    fail();
    QTest::qWait(100);
    EXPECT_EQ(pictureRequests.count(), 3);
    EXPECT_FALSE(waiting()) << "it gave up";

    QPixmap picture(64, 36);
    picture.fill(Qt::darkGreen);
    emit thumbnails->signalAddThumbnail(kCamera, picture, true);
    // The pixel lies left of the region, which begins at 100 per-mille or about pixel 38. A
    // picture 36 pixels high reaches row 200 only if it is stretched over the surface.
    EXPECT_EQ(surface().grab().toImage().pixelColor(20, 200), QColor(Qt::darkGreen));
}

TEST_F(FlowPage, AHiddenPageAsksForAFailedPictureAgainOnlyOnceShown) {
    page.hide();
    // The first request goes out even from a hidden page; only the retries wait.
    page.SetCurrentSettings(flowSettings({}));
    fail();
    // Far longer than the 1 ms pause, so the retry has come due and been put off.
    QTest::qWait(50);
    EXPECT_EQ(pictureRequests.count(), 1);
    // The request is made while the page handles its show event, so it can be counted at once.
    page.show();
    EXPECT_EQ(pictureRequests.count(), 2);
}
