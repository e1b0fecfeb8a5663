#include "src/ui/Zerano/alarms/WgtAlarmMsg.h"
#include "src/ui/Zerano/core/tests/client/ClientTest.h"

#include <QCoreApplication>
#include <QListView>
#include <QPushButton>

#include <atomic>
#include <latch>

namespace {

using namespace std::chrono_literals;

std::vector<StruAlarmMsgInfo> alarmOf(const std::string& deviceName) {
    StruAlarmMsgInfo alarm;
    alarm.alarm_type = 1;
    alarm.device_name = deviceName;
    alarm.start_datetime = "2026-06-01 10:00:00";
    return {alarm};
}

std::string shown(const WgtAlarmMsg& page) {
    const QAbstractItemModel& cards = *page.findChild<QListView*>("listView")->model();
    QStringList texts;
    for (int row = 0; row < cards.rowCount(); ++row)
        texts << cards.index(row, 0).data(Qt::AccessibleTextRole).toString();
    return texts.join(' ').trimmed().toStdString();
}

TEST(AlarmSearch, AnAnswerThatOutlastsTheWaitIsDroppedAndTheNextOneShows) {
    test::Client client;
    std::latch lateMayAnswer(1);
    std::latch nextMayAnswer(1);
    std::atomic<int> searches = 0;
    std::string shownWhenTheLateOneCame;
    std::unique_ptr<WgtAlarmMsg> page;
    // Searches run one after another on one worker: when the second begins, the first has handed its answer over.
    const auto search = [&](const _StruQueryAlarmInfo&) {
        if (searches++ == 0) {
            lateMayAnswer.wait();
            return alarmOf("late");
        }
        QMetaObject::invokeMethod(qApp, [&] {
            shownWhenTheLateOneCame = shown(*page);
            nextMayAnswer.count_down();
        });
        nextMayAnswer.wait();
        return alarmOf("current");
    };
    page = std::make_unique<WgtAlarmMsg>(nullptr, search, 5s);
    auto* button = page->findChild<QPushButton*>("pBtnSearch");

    button->click(); // returns at the time-out, with the search still running
    EXPECT_EQ(shown(*page), "");
    lateMayAnswer.count_down();
    button->click();
    EXPECT_EQ(shownWhenTheLateOneCame, "");
    EXPECT_EQ(shown(*page), "current 2026-06-01 10:00:00");
    EXPECT_EQ(searches, 2);
}

} // namespace
