/*
 * Checks turn-off schedules at three levels: the row that describes one, the dialog that edits
 * one, and the page that lists them. A schedule holds its times as epoch seconds and its days as a
 * bit mask, while the widgets show times of day at the camera's UTC offset, so the helpers here
 * convert between the two. The dialog writes into the shared item it was given and then signals
 * the save. On the page, a save, a switch or a removal sends the complete plan, which the tests
 * read from m_requests.plans.
 */
#include "Fixture.h"
#include "src/ui/Zerano/assets/Assets.h"
#include "src/ui/Zerano/settings/base/WgtBaseSetting.h"
#include "src/ui/Zerano/settings/base/schedule/WgtAddTurnoffSchedule.h"
#include "src/ui/Zerano/settings/base/schedule/WgtScheduleItem.h"
#include "src/ui/Zerano/settings/manager/MgrPcSetting.h"
#include "src/ui/Zerano/widgets/inputs/SwitchButton.h"
#include "src/ui/Zerano/widgets/inputs/ZrTimeEditor.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using Item = zr::TURN_OFF_SCHEDULE_ITEM;
using testing::ElementsAre;
using testing::IsEmpty;

// Seven set bits, one for each day: 0b1111111.
constexpr int kEveryDay = 127;
// Bit 0 is Sunday and bit 6 is Saturday, so this is 1 + 64 = 65.
constexpr int kSundayAndSaturday = 0b1000001;

/// That time of day, today, in the camera's time.
qint64 todayAt(int hour, int minute, int second = 0) {
    // Read from the manager on each call, so the expected times follow the offset in force. With
    // an offset of 28800 seconds, 22:00 is 14:00 UTC.
    const int offset = MgrPcSetting::instance()->GetUtcOffsetSeconds();
    return QDateTime(QDate::currentDate(), QTime(hour, minute, second), Qt::OffsetFromUTC, offset).toSecsSinceEpoch();
}

// Builds a schedule that is switched on unless told otherwise. repeatType is 2 throughout, and
// saving is expected to leave it so.
Item schedule(int repeat, qint64 start, qint64 end, ZrBoolean status = 1) {
    return {.status = status, .type = 0, .repeatType = 2, .repeat = repeat, .start = start, .end = end};
}

class Schedules : public test::SettingsScreens {
protected:
    static ZrTimeEditor* editor(QWidget* dialog, const char* name) { return dialog->findChild<ZrTimeEditor*>(name); }
    static void chooseDays(QWidget* dialog, std::initializer_list<const char*> days) {
        // The anchored pattern picks the seven day boxes and leaves out cbBox_AllDay. Each of them
        // is set either way, so an empty list clears the whole week.
        for (QCheckBox* box :
             dialog->findChildren<QCheckBox*>(QRegularExpression("^cbBox_(Sun|Mon|Tue|Wed|Thu|Fri|Sat)$")))
            box->setChecked(std::find_if(days.begin(), days.end(),
                                         [box](const char* day) { return box->objectName() == day; }) != days.end());
    }
};

TEST_F(Schedules, ARowDescribesTimesAndDaysInEitherLanguage) {
    // The mask 0b0010110 has bits 1, 2 and 4 set and reads Mon,Tue,Thu. Seconds are dropped, so
    // 08:05:30 shows as 08:05, and an end earlier than the start is printed as it is.
    const struct {
        const char* language;
        Item item;
        QString description;
    } cases[] = {
        {"en", schedule(kEveryDay, todayAt(22, 0), todayAt(6, 0)), "22:00-06:00 Every Day"},
        {"en", schedule(kSundayAndSaturday, todayAt(8, 5, 30), todayAt(9, 0)), "08:05-09:00 Sun,Sat"},
        {"en", schedule(0b0010110, todayAt(0, 0), todayAt(23, 59)), "00:00-23:59 Mon,Tue,Thu"},
        {"zh", schedule(kSundayAndSaturday, todayAt(22, 0), todayAt(6, 0)), "22:00-06:00 周日、周六"},
        {"zh", schedule(kEveryDay, todayAt(22, 0), todayAt(6, 0)), "22:00-06:00 每天"},
    };
    for (const auto& c : cases) {
        // The language goes in before the row is constructed, so that the row is both built and
        // filled under it.
        zr::InstallAssets(c.language);
        WgtScheduleItem row;
        // The spy is connected before the row is filled, otherwise a signal sent during filling
        // would go unnoticed.
        QSignalSpy changes(&row, &WgtScheduleItem::signalStatusChange);
        row.SetScheduleItem(c.item);
        EXPECT_EQ(row.findChild<QLabel*>("lab_Desc")->text(), c.description);
        EXPECT_TRUE(row.findChild<SwitchButton*>("wgt_ChangeStatus")->isChecked());
        EXPECT_EQ(*row.GetScheduleItem(), c.item);
        EXPECT_EQ(changes.count(), 0) << "setting the switch is no change of the user's";
    }
}

TEST_F(Schedules, TheEditorLoadsAllDayAndOrdinarySchedulesAlike) {
    WgtAddTurnoffSchedule dialog;
    auto* allDay = dialog.findChild<QCheckBox*>("cbBox_AllDay");
    ZrTimeEditor* close = editor(&dialog, "lEdt_CloseTime");
    ZrTimeEditor* open = editor(&dialog, "lEdt_OpenTime");
    WgtScheduleItem row;

    // All day is stored as a start 60 seconds after the end: from 12:01 round to 12:00 leaves out
    // a single minute. Both time fields are loaded even though they are disabled.
    dialog.SetScheduleItem(0, std::make_shared<Item>(schedule(kEveryDay, todayAt(12, 1), todayAt(12, 0))), &row);
    EXPECT_TRUE(allDay->isChecked());
    EXPECT_FALSE(close->isEnabled());
    EXPECT_FALSE(open->isEnabled());
    EXPECT_EQ(close->GetTime(), QTime(12, 1));
    EXPECT_EQ(dialog.GetEditedItem(), &row);

    // The same dialog is loaded again, so the check mark and the disabled fields of the all-day
    // schedule must be undone. The null row stands for a schedule without a row in the list.
    dialog.SetScheduleItem(1, std::make_shared<Item>(schedule(kSundayAndSaturday, todayAt(22, 0), todayAt(6, 30))),
                           nullptr);
    EXPECT_FALSE(allDay->isChecked());
    EXPECT_TRUE(close->isEnabled());
    EXPECT_EQ(close->GetTime(), QTime(22, 0));
    EXPECT_EQ(open->GetTime(), QTime(6, 30));
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("cbBox_Sun")->isChecked());
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("cbBox_Sat")->isChecked());
    EXPECT_FALSE(dialog.findChild<QCheckBox*>("cbBox_Mon")->isChecked());
    EXPECT_EQ(dialog.GetEditedItem(), nullptr);
}

TEST_F(Schedules, AnAllDayScheduleSavedJustBeforeMidnightStaysAllDay) {
    WgtAddTurnoffSchedule dialog;
    int saves = 0;
    QObject::connect(&dialog, &WgtAddTurnoffSchedule::signalSave, [&saves] { ++saves; });
    // Starts switched off, so that the status of 1 expected after saving can only come from the
    // save.
    auto item = std::make_shared<Item>(schedule(kEveryDay, todayAt(22, 0), todayAt(6, 0), 0));
    dialog.SetScheduleItem(0, item, nullptr);
    // The box is checked before the times are set, because checking it fills in times of its own
    // that would overwrite them.
    dialog.findChild<QCheckBox*>("cbBox_AllDay")->setChecked(true);
    // What checking the box at 23:59:30 shows: the close time has gone past midnight.
    editor(&dialog, "lEdt_CloseTime")->SetTime(QTime(0, 0, 30));
    editor(&dialog, "lEdt_OpenTime")->SetTime(QTime(23, 59, 30));
    dialog.findChild<QPushButton*>("pBtn_Save")->click();

    ASSERT_EQ(saves, 1);
    EXPECT_EQ(item->end, todayAt(23, 59, 30));
    // Taken as a time of today, 00:00:30 would lie 86340 seconds before the end. The start has to
    // be the end plus 60, thus on the next day, for the schedule to be recognised as all day
    // again.
    EXPECT_EQ(item->start, item->end + 60);
    EXPECT_EQ(item->status, 1) << "saving turns the schedule on";
    EXPECT_EQ(item->repeatType, 2);

    dialog.SetScheduleItem(0, item, nullptr);
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("cbBox_AllDay")->isChecked());
}

TEST_F(Schedules, SavingWithoutADayChangesNothing) {
    WgtAddTurnoffSchedule dialog;
    int saves = 0;
    QObject::connect(&dialog, &WgtAddTurnoffSchedule::signalSave, [&saves] { ++saves; });
    QSignalSpy closes(&dialog, &WgtAddTurnoffSchedule::signalClose);
    const Item before = schedule(kEveryDay, todayAt(22, 0), todayAt(6, 0));
    auto item = std::make_shared<Item>(before);
    dialog.SetScheduleItem(0, item, nullptr);
    chooseDays(&dialog, {});
    // A changed time along with the missing days makes a partial write visible in the final
    // comparison.
    editor(&dialog, "lEdt_CloseTime")->SetTime(QTime(1, 0));

    QString tip;
    test::readNextModal(tip);
    dialog.findChild<QPushButton*>("pBtn_Save")->click();
    EXPECT_EQ(tip, "Please choose at least one day");
    dialog.findChild<QPushButton*>("pBtn_Cancel")->click();
    EXPECT_EQ(saves, 0);
    // The one close comes from Cancel, so the refused save left the dialog open.
    EXPECT_EQ(closes.count(), 1);
    EXPECT_EQ(*item, before);
}

class PageSchedules : public Schedules {
protected:
    // The base set-up comes first, so the schedules are built and the page is filled in the state
    // it prepares.
    void SetUp() override {
        Schedules::SetUp();
        zr::DEVICE_CURRENT_SETTING_NEEDED settings;
        // Row 0 is an ordinary schedule that is on, row 1 an all-day one that is off. The tests
        // below rely on this order.
        settings.scheduleTurnOff.support = 1;
        settings.scheduleTurnOff.value.schedules = {schedule(kEveryDay, todayAt(22, 0), todayAt(6, 0)),
                                                    schedule(kSundayAndSaturday, todayAt(12, 1), todayAt(12, 0), 0)};
        m_page.SetCurrentSettings(settings);
    }

    QListWidget* list() const { return m_page.findChild<QListWidget*>("lstWgt_TurnoffSchedule"); }
    // Looks the widget up anew on each call, since adding, removing and refilling change what sits
    // at an index.
    WgtScheduleItem* row(int index) const {
        return qobject_cast<WgtScheduleItem*>(list()->itemWidget(list()->item(index)));
    }
    // The list grows by 40 pixels a row and the page with it: two rows give 80 and 600, none gives
    // 0 and 520.
    void expectRows(int count) const {
        EXPECT_EQ(list()->count(), count);
        EXPECT_EQ(list()->height(), 40 * count);
        EXPECT_EQ(m_page.height(), 40 * count + 520);
    }
    void press(WgtScheduleItem* row, const char* button) {
        row->findChild<QPushButton*>(button)->click();
        // deleteLater() only posts an event. Delivering it here destroys discarded rows before the
        // next check, so the row passed in may be gone when this returns.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    WgtBaseSetting m_page;
};

TEST_F(PageSchedules, FillingListsTheSchedulesAndSendsNothing) {
    expectRows(2);
    EXPECT_EQ(row(0)->findChild<QLabel*>("lab_Desc")->text(), "22:00-06:00 Every Day");
    EXPECT_FALSE(row(1)->findChild<SwitchButton*>("wgt_ChangeStatus")->isChecked());
    EXPECT_THAT(m_requests.lines, IsEmpty());
}

TEST_F(PageSchedules, AddingEditingSwitchingAndRemovingEachSendTheWholePlan) {
    test::onNextModal([](QWidget* dialog) {
        chooseDays(dialog, {"cbBox_Mon", "cbBox_Sat"});
        editor(dialog, "lEdt_CloseTime")->SetTime(QTime(20, 15));
        editor(dialog, "lEdt_OpenTime")->SetTime(QTime(7, 45));
        dialog->findChild<QPushButton*>("pBtn_Save")->click();
    });
    m_page.findChild<QPushButton*>("pBtn_CreateSchedule")->click();
    expectRows(3);
    ASSERT_EQ(m_requests.plans.size(), 1U);
    const zr::TURNOFF_SCHEDULE_SETTING& added = m_requests.plans.back();
    EXPECT_EQ(added.status, 1);
    ASSERT_EQ(added.schedules.size(), 3U);
    EXPECT_EQ(added.schedules[0].start, todayAt(22, 0));
    // Monday and Saturday are bits 1 and 6, hence 0b1000010. type is not named and takes its
    // default.
    EXPECT_EQ(
        added.schedules[2],
        (Item{.status = 1, .repeatType = 2, .repeat = 0b1000010, .start = todayAt(20, 15), .end = todayAt(7, 45)}));
    EXPECT_EQ(row(2)->findChild<QLabel*>("lab_Desc")->text(), "20:15-07:45 Mon,Sat");

    // The switched-off all-day schedule: editing it turns it on.
    test::onNextModal([](QWidget* dialog) {
        EXPECT_TRUE(dialog->findChild<QCheckBox*>("cbBox_AllDay")->isChecked());
        chooseDays(dialog, {"cbBox_Sun"});
        dialog->findChild<QPushButton*>("pBtn_Save")->click();
    });
    press(row(1), "pBtn_Edit");
    expectRows(3);
    ASSERT_EQ(m_requests.plans.size(), 2U);
    const Item& edited = m_requests.plans.back().schedules[1];
    EXPECT_EQ(edited.repeat, 1);
    EXPECT_EQ(edited.status, 1);
    // Only the day was changed in the dialog, and the 60 seconds that mark all day survive the
    // save.
    EXPECT_EQ(edited.start - edited.end, 60);
    EXPECT_TRUE(row(1)->findChild<SwitchButton*>("wgt_ChangeStatus")->isChecked());
    EXPECT_EQ(*row(1)->GetScheduleItem(), edited);

    // A real mouse click, because setting the switch from code does not count as the user's
    // change.
    QTest::mouseClick(row(0)->findChild<SwitchButton*>("wgt_ChangeStatus"), Qt::LeftButton);
    ASSERT_EQ(m_requests.plans.size(), 3U);
    // A schedule that is switched off stays in the plan with status 0; it is not left out.
    EXPECT_EQ(m_requests.plans.back().schedules[0].status, 0);
    EXPECT_EQ(m_requests.plans.back().schedules[1].status, 1);

    // Removing the first row moves the others up, so the edited schedule is found at index 0
    // afterwards.
    press(row(0), "pBtn_Remove");
    expectRows(2);
    EXPECT_EQ(m_requests.plans.back().schedules[0], edited);
    press(row(1), "pBtn_Remove");
    press(row(0), "pBtn_Remove");
    expectRows(0);
    // The number is the count of schedules in the plan: 3 after adding, editing and switching,
    // then one fewer for each removal. An emptied plan is sent too.
    EXPECT_THAT(m_requests.lines, ElementsAre("TurnoffSchedule 3", "TurnoffSchedule 3", "TurnoffSchedule 3",
                                              "TurnoffSchedule 2", "TurnoffSchedule 1", "TurnoffSchedule 0"));
}

TEST_F(PageSchedules, ARowThatGoesWhileItIsEditedIsNotWrittenTo) {
    // Refills the page while the dialog is open and delivers the deferred deletes, so the row
    // being edited no longer exists when Save is pressed.
    test::onNextModal([this](QWidget* dialog) {
        zr::DEVICE_CURRENT_SETTING_NEEDED refilled;
        refilled.scheduleTurnOff.value.schedules = {schedule(kEveryDay, todayAt(1, 0), todayAt(2, 0))};
        m_page.SetCurrentSettings(refilled);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dialog->findChild<QPushButton*>("pBtn_Save")->click();
    });
    press(row(1), "pBtn_Edit");
    expectRows(1);
    // Saving still sends a plan, but it holds just the refilled schedule: the edit of the vanished
    // one is dropped.
    ASSERT_EQ(m_requests.plans.size(), 1U);
    EXPECT_THAT(m_requests.plans.back().schedules, ElementsAre(schedule(kEveryDay, todayAt(1, 0), todayAt(2, 0))));
}

TEST_F(PageSchedules, ACancelledNewScheduleAddsNothing) {
    test::onNextModal([](QWidget* dialog) {
        // A new schedule starts at the current time by the camera's clock. The five seconds of
        // tolerance cover the time between opening the dialog and reading the clock here.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const QTime shown = editor(dialog, "lEdt_CloseTime")->GetTime();
        EXPECT_LE(std::abs(shown.secsTo(QDateTime::fromSecsSinceEpoch(now, Qt::OffsetFromUTC,
                                                                      MgrPcSetting::instance()->GetUtcOffsetSeconds())
                                            .time())),
                  5);
        EXPECT_TRUE(dialog->findChild<QCheckBox*>("cbBox_Wed")->isChecked());
        dialog->findChild<QPushButton*>("pBtn_Cancel")->click();
    });
    m_page.findChild<QPushButton*>("pBtn_CreateSchedule")->click();
    expectRows(2);
    EXPECT_THAT(m_requests.lines, IsEmpty());
}

} // namespace
