/*
 * Checks the time arithmetic of a timeline axis, then drives the playback strip, the clip window,
 * the duration and calendar pickers and the download form as a user and the core would. The widget
 * tests find child widgets by object name, click or scroll them, and emit the video managers'
 * signals by hand in place of a running player. Results are read from label texts, widget
 * properties and recorded signals. Steps within a test build on the state left by earlier ones, so
 * their order matters.
 */
#include "VideoFixture.h"
#include "src/ui/Zerano/video/clip/WgtPlayBack.h"
#include "src/ui/Zerano/video/download/WgtVideoDownload.h"
#include "src/ui/Zerano/video/timeline/TimeAxis.h"
#include "src/ui/Zerano/video/timeline/WgtPlaybackControl.h"
#include "src/ui/Zerano/widgets/calendar/QCalendarDateTimeEdit.h"
#include "src/ui/Zerano/widgets/calendar/QCalendarTimeEdit.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QTimeEdit>
#include <QTimer>

using namespace testing;

// Hours must be rounded in the zone's own time. In St John's 02:00 UTC is 22:30, so the tick
// belongs at 22:00; rounding to whole UTC hours would put it at 22:30 and fail the minute check.
TEST(TimeAxis, ShowsTheDayAndHoursOfHalfAndQuarterHourZones) {
    constexpr int kHourZoom = 3;
    // A moment late on 9 January or early on 10 January 2026 in each zone, and the midnight that began that day.
    const std::tuple<const char*, int, QDateTime, QDateTime> zones[] = {
        {"St John's 22:30", -12600, QDateTime({2026, 1, 10}, {2, 0}, Qt::UTC),
         QDateTime({2026, 1, 9}, {3, 30}, Qt::UTC)},
        {"Kolkata 00:30", 19800, QDateTime({2026, 1, 9}, {19, 0}, Qt::UTC), QDateTime({2026, 1, 9}, {18, 30}, Qt::UTC)},
        {"Kathmandu 23:45", 20700, QDateTime({2026, 1, 9}, {18, 0}, Qt::UTC),
         QDateTime({2026, 1, 8}, {18, 15}, Qt::UTC)},
    };
    for (const auto& [zone, offset, moment, midnight] : zones) {
        TimeAxis axis{.zoomLevel = kHourZoom, .utcOffsetSeconds = offset};
        axis.showDayOf(moment.toMSecsSinceEpoch());
        EXPECT_EQ(axis.dayStart, midnight.toMSecsSinceEpoch()) << zone;
        const QDateTime tick =
            QDateTime::fromMSecsSinceEpoch(axis.tickAtOrBefore(axis.time), Qt::OffsetFromUTC, offset);
        EXPECT_EQ(tick.time().minute(), 0) << zone << ": the hour ticks fall on the camera's whole hours";
        // A tick several hours too early would still have minute 0, so its distance is bounded
        // too. Kathmandu's 23:45 lies 45 minutes after its tick.
        EXPECT_LE(moment.toMSecsSinceEpoch() - tick.toMSecsSinceEpoch(), TimeAxis::kHourMs) << zone;
    }
}

TEST_F(VideoWidgets, TheTimelineSeeksWithinTheCamerasDay) {
    constexpr ZrInt64 kMinute = 60'000;
    // At that scale 720 pixels span 3600 seconds, so one hour fills the axis. The pixel distances
    // below rely on this width.
    constexpr int kAxisWidth = 720; // five seconds a pixel at the closest zoom
    const int offset = core->GetPlaybackVideoManager()->GetUtcOffsetSeconds();
    const ZrInt64 midnight = QDateTime({2026, 3, 5}, {0, 0}, Qt::OffsetFromUTC, offset).toMSecsSinceEpoch();

    WgtPlaybackControl strip(nullptr);
    strip.setFixedWidth(kAxisWidth + 154);
    strip.show();
    // Drops the connections from the strip's signals to the core, so its seeks end in the vector
    // below. The manager's signals still reach the strip.
    strip.disconnect(core);
    std::vector<ZrInt64> seeks;
    QObject::connect(&strip, &WgtPlaybackControl::signalChangePlaybackTime,
                     [&](ZrInt64 time) { seeks.push_back(time - midnight); });
    strip.slotGetSectionAndEventListFinish({{midnight + 7 * kMinute, midnight + 60 * kMinute}},
                                           {{midnight + 16 * kMinute, midnight + 18 * kMinute, 2}});

    // The strip stands at 00:07, the start of the recorded section and outside the event from
    // 00:16 to 00:18, so no type is shown yet.
    QTest::mousePress(&strip, Qt::LeftButton, {}, {400, 20});
    EXPECT_FALSE(child(strip, "lab_Type")->isVisible());
    // Dragging 120 pixels to the left adds 120 * 5 = 600 seconds, which takes the strip from 00:07
    // to 00:17, inside the event.
    moveMouse(strip, {280, 20});
    // A time reported by the player during a drag must not move the strip, or the label would jump
    // back to midnight under the user's hand.
    emit core->GetPlaybackVideoManager()->signalUIChangeTimelineTime(midnight);
    EXPECT_EQ(text(strip, "lab_Time"), "03/05 00:17:00");
    EXPECT_TRUE(child(strip, "lab_Type")->isVisible());
    // Dragging only previews the time; the seek to 00:17 goes out once the button is released.
    EXPECT_THAT(seeks, IsEmpty());
    QTest::mouseRelease(&strip, Qt::LeftButton, {}, {280, 20});

    // At the closest zoom one jump is five minutes, from 00:17 to 00:22.
    click(strip, "pBtn_Forward");
    // Zooming lengthens the jump until it overshoots the day at both ends. Back from 00:22 stops
    // at 0, and forward from 23:00 stops at the last millisecond, as the next midnight already
    // belongs to another day.
    for (int i = 0; i < 5; ++i)
        click(strip, "pBtn_Enlarge");
    click(strip, "pBtn_Backward");
    emit core->GetPlaybackVideoManager()->signalUIChangeTimelineTime(midnight + 23 * 60 * kMinute);
    click(strip, "pBtn_Forward");
    EXPECT_THAT(seeks, ElementsAre(17 * kMinute, 22 * kMinute, 0, 24 * 60 * kMinute - 1));
}

TEST_F(VideoWidgets, TheTimelinesHoursStayBetweenItsButtons) {
    WgtPlaybackControl strip(nullptr);
    strip.setFixedWidth(720 + 154);
    strip.show();
    strip.disconnect(core);
    const QImage picture = [&] {
        // Just before a full hour, the outermost ticks lie under the buttons at both ends.
        const ZrInt64 beforeAnHour = QDateTime({2026, 3, 5}, {12, 0}).toMSecsSinceEpoch() - 1;
        emit core->GetPlaybackVideoManager()->signalUIChangeTimelineTime(beforeAnHour);
        return strip.grab().toImage();
    }();
    // The reference colour comes from the bottom row, 30 pixels right of the middle. It has to
    // miss the drawn marks, since the scans below compare against it.
    const QRgb background = picture.pixel(strip.width() / 2 + 30, picture.height() - 1);
    // Looks for a differing pixel from row 43 down; the column `right` itself is not scanned.
    const auto marked = [&](int left, int right) {
        for (int y = 43; y < picture.height(); ++y) {
            for (int x = left; x < right; ++x) {
                if (picture.pixel(x, y) != background)
                    return true;
            }
        }
        return false;
    };
    EXPECT_FALSE(marked(0, child(strip, "pBtn_Backward")->geometry().right()));
    EXPECT_FALSE(marked(child(strip, "pBtn_Forward")->x(), strip.width()));
    // A strip without any hours would pass the two checks above, so marks must also be found
    // between the buttons.
    EXPECT_TRUE(marked(child(strip, "pBtn_Backward")->geometry().right(), child(strip, "pBtn_Forward")->x()));
}

TEST_F(VideoWidgets, AnOpenEndedClipLastsThirtySecondsAndThenOffersAReplay) {
    WgtPlayBack window;
    window.SetTimeRange("2020-01-01 10:00:00", "");
    // An event of another kind than motion or sound keeps the icon shown.
    window.SetEventType(2);
    window.SetEventType(1502);
    EXPECT_EQ(child(window, "labTypeIcon")->property("eventType"), 2);
    const auto report = [&](int seconds) {
        const QDateTime start({2020, 1, 1}, {10, 0});
        emit core->GetEventListVideoManager()->signalUIChangeTimelineTime(start.addSecs(seconds).toMSecsSinceEpoch());
    };
    // Times outside the clip are ignored rather than clamped: after 12, -1 and 31 the label still
    // reads 12 seconds.
    for (const int seconds : {12, -1, 31})
        report(seconds);
    EXPECT_EQ(text(window, "labelTimeProgress"), "00:00:12 / 00:00:30");
    EXPECT_EQ(child(window, "pBtnVideoStatus")->property("status"), "play");
    // Finishing moves the progress to the full 30 seconds, although the last accepted report was
    // 12.
    emit core->GetEventListVideoManager()->signalUIPlayStatusChange(PLAY_STATUS_FINISHED, {});
    EXPECT_EQ(text(window, "labelTimeProgress"), "00:00:30 / 00:00:30");
    EXPECT_EQ(child(window, "pBtnVideoStatus")->property("status"), "replay");

    const QSignalSpy finished(&window, &QDialog::finished);
    window.show();
    // Escape would normally reject a QDialog; here only the close button may end it, and it must
    // do so once.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    click(window, "pBtnClose");
    EXPECT_EQ(finished.size(), 1);
}

TEST_F(VideoWidgets, AClipsCameraIsAGbDeviceWhenItsIdSaysSo) {
    const std::pair<const char*, bool> cases[] = {{"zzcaM_gb3402000001", true}, {"zzcaM_GB01", false}, {"cam1", false}};
    WgtPlayBack window;
    // One window takes the ids in turn, so the flag must fall back to false after the first. Case
    // counts: gb matches and GB does not.
    for (const auto& [id, gb] : cases) {
        window.SetDeviceId(id);
        EXPECT_EQ(window.device().deviceId, id);
        EXPECT_EQ(window.device().isGbDevice, gb) << id;
    }
}

TEST_F(VideoWidgets, TheDurationPickerSnapsToRowsAndCancelRestoresItsColumns) {
    QCalendarTimeEdit field(nullptr);
    field.SetTime(false, 0, 5, 60);
    field.show();
    field.ShowPopup();
    QScrollBar* seconds = child<QListView>(field, "listViewSecond")->verticalScrollBar();
    QScrollBar* minutes = child<QListView>(field, "listViewMinute")->verticalScrollBar();
    // Rows are 35 pixels high, so 362 snaps back to 350, the top of row 10, which stands for ten
    // seconds.
    seconds->setValue(10 * 35 + 12);
    EXPECT_EQ(seconds->value(), 10 * 35);
    click(field, "pBScrollConfirm");

    field.ShowPopup();
    // The columns end at 4 and 59, one below the 5 and 60 given to SetTime. The text follows the
    // scrolling before it is confirmed.
    minutes->setValue(minutes->maximum());
    seconds->setValue(seconds->maximum());
    EXPECT_EQ(field.text(), "04:59");
    click(field, "pBScrollCancel");
    // Confirming the reopened popup untouched takes the time from its columns, so this fails if
    // cancelling restored only the text.
    field.ShowPopup();
    click(field, "pBScrollConfirm");
    EXPECT_EQ(field.text(), "00:10");
    EXPECT_EQ(minutes->value(), 0);
}

TEST_F(VideoWidgets, CalendarsReportTheChosenDay) {
    QCalendarDateTimeEdit field(nullptr);
    field.SetDateTime(QDateTime({2020, 5, 17}, {8, 0}));
    field.show();
    click(field, "pBtn_Drop");
    auto* calendar = child<QCalendarWidget>(field);
    EXPECT_EQ(calendar->maximumDate(), QDate::currentDate());
    click(field, "CalendarLeftYearBtn");
    EXPECT_THAT(text(field, "CalendarDataLabel"), StartsWith("2019"));
    calendar->setSelectedDate({2019, 5, 2});
    child<QTimeEdit>(field)->setTime({9, 30, 5});
    click(field, "CalendarEnsureBtn");
    EXPECT_EQ(field.GetDateTime(), QDateTime({2019, 5, 2}, {9, 30, 5}));

    QCalendarDateWidget day(nullptr);
    const QSignalSpy chosen(&day, &QCalendarDateWidget::signalSetCalendarTime);
    day.SetUtcOffset(std::chrono::hours(-7));
    day.setSelectedDate({2020, 2, 29});
    click(day, "CalendarEnsureBtn");
    // The date has to be read in the widget's own offset of -25200 seconds; a conversion to
    // another zone could shift it to a neighbouring day.
    EXPECT_EQ(chosen.at(0).at(0).toDateTime().date(), QDate(2020, 2, 29));
    EXPECT_EQ(chosen.at(0).at(0).toDateTime().offsetFromUtc(), -7 * 3600);
}

TEST_F(VideoWidgets, TheDownloadFormWantsTenSecondsOfRecording) {
    WgtVideoDownload form(nullptr);
    form.show();
    // Each tip runs a loop of its own; this closes it and keeps its text.
    std::vector<std::string> tips;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            // The visibility check keeps a closed tip that still exists from being recorded a
            // second time.
            if (window->objectName() == "ZrTip" && window->isVisible()) {
                tips.push_back(text(*window, "lab_Desc"));
                window->close();
            }
        }
    });
    closer.start(10);

    auto* duration = child<QLineEdit>(form, "lEdit_VideoTime");
    duration->setText("00:09");
    click(form, "pBtn_SaveToLocal");
    // Ten seconds are enough, but this core has no recordings.
    duration->setText("00:10");
    click(form, "pBtn_SaveToLocal");
    EXPECT_TRUE(test::waitUntil([&] { return tips.size() == 2; }));
    // Translates in the form's own context, so that the expected texts follow the installed
    // language.
    const auto shown = [](const char* text) {
        return QCoreApplication::translate("WgtVideoDownload", text).toStdString();
    };
    EXPECT_THAT(tips, ElementsAre(shown("Time can't be less than 10 seconds!"),
                                  shown("There was no video during that period.")));
    EXPECT_FALSE(child(form, "pBtn_SaveToCloud")->isVisible());
}
