/*
 * Drives the alarm page's search button with a fake search function and checks what the page shows
 * when an answer outlasts its wait, or when another wait opens before the answer. The search runs
 * on a worker, while click() keeps the GUI thread in an event loop until its wait ends. Latches
 * and calls queued to qApp therefore fix the order between the two threads.
 */
#include "src/ui/Zerano/alarms/WgtAlarmMsg.h"
#include "src/ui/Zerano/core/tests/client/ClientTest.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"
#include "src/ui/Zerano/widgets/dialogs/ZrDlgWaiting.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <latch>
#include <optional>

namespace {

using namespace std::chrono_literals;

std::vector<StruAlarmMsgInfo> alarmOf(const std::string& deviceName) {
    StruAlarmMsgInfo alarm;
    alarm.alarm_type = 1;
    alarm.device_name = deviceName;
    alarm.start_datetime = "2026-06-01 10:00:00";
    return {alarm};
}

// Empty when the list has no rows, which the tests take as "no answer shown". Call it on the GUI
// thread, since it reads the view's model.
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
        // The first call is held until its click has timed out; the second takes the path below.
        if (searches++ == 0) {
            lateMayAnswer.wait();
            return alarmOf("late");
        }
        QMetaObject::invokeMethod(qApp, [&] {
            shownWhenTheLateOneCame = shown(*page);
            nextMayAnswer.count_down();
        });
        // Holds the second answer back until the page has been read; otherwise "current" might
        // already stand in the list and hide what the late answer did.
        nextMayAnswer.wait();
        return alarmOf("current");
    };
    page = std::make_unique<WgtAlarmMsg>(nullptr, search, 5s);
    auto* button = page->findChild<QPushButton*>("pBtnSearch");

    button->click(); // returns at the time-out, with the search still running
    EXPECT_EQ(shown(*page), "");
    // Has to come before the second click: the only worker is still held by the first search, so
    // the second could not begin.
    lateMayAnswer.count_down();
    button->click();
    EXPECT_EQ(shownWhenTheLateOneCame, "");
    EXPECT_EQ(shown(*page), "current 2026-06-01 10:00:00");
    EXPECT_EQ(searches, 2);
}

/// Whether a waiting dialog with this text shows.
bool waitingShows(const QString& text) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const auto* action = window->findChild<QLabel*>("lab_Action");
        if (qobject_cast<ZrDlgWaiting*>(window) && window->isVisible() && action && action->text() == text)
            return true;
    }
    return false;
}

TEST(AlarmSearch, AnAnswerLeavesOpenTheWaitOfASignOutThatBeganMeanwhile) {
    test::Client client;
    const QString signingOut = "Logoutting,please wait";
    std::latch mayAnswer(1);
    std::unique_ptr<WgtAlarmMsg> page;
    // Stays nullopt if the wait ended before the timer saw an answer, which sets that case apart
    // from a wait that was closed.
    std::optional<bool> signOutWaitOpenOnAnswer;
    const auto search = [&](const _StruQueryAlarmInfo&) {
        QMetaObject::invokeMethod(qApp, [&] {
            // Looks once the answer has shown, and ends the sign-out's wait as its own end would.
            QTimer look;
            look.callOnTimeout([&] {
                if (shown(*page).empty())
                    return;
                signOutWaitOpenOnAnswer = waitingShows(signingOut);
                CommonUIProxy::Instance()->CloseWaiting();
            });
            look.start(10);
            // Has to come before ShowWaiting(), which holds this call until the wait ends. The
            // answer still cannot show too early, because the GUI thread handles no events before
            // that wait runs.
            mayAnswer.count_down();
            CommonUIProxy::Instance()->ShowWaiting(signingOut, 5000, nullptr);
        });
        mayAnswer.wait();
        return alarmOf("current");
    };
    page = std::make_unique<WgtAlarmMsg>(nullptr, search, 5s);

    page->findChild<QPushButton*>("pBtnSearch")->click();
    EXPECT_EQ(shown(*page), "current 2026-06-01 10:00:00");
    EXPECT_EQ(signOutWaitOpenOnAnswer, true) << "nullopt: the answer closed the sign-out's wait at once";
}

} // namespace
