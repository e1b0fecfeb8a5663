/*
 * Plays the camera's part for the Wi-Fi dialog by emitting list and connection results on the
 * shared MgrPcSetting instance, then checks the rows, the loading label, the connected marker and
 * the password form. Opening the dialog sends a request, and an answer counts only while one is
 * due, so the order of ShowWifiList and receive matters. A connection attempt opens a waiting
 * dialog that ends with an outcome or a timeout. A separate test paints the signal icon and
 * samples its arcs.
 */
#include "Fixture.h"
#include "src/ui/Zerano/settings/base/wifi/WgtWifiItem.h"
#include "src/ui/Zerano/settings/base/wifi/WgtWifiList.h"
#include "src/ui/Zerano/settings/base/wifi/WgtWifiSignal.h"
#include "src/ui/Zerano/settings/manager/MgrPcSetting.h"
#include "tests/support/Wait.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtMath>

namespace {

using testing::ElementsAre;

class WifiList : public test::SettingsScreens {
protected:
    // Opens the dialog once, so each test of this fixture begins with GetWifiList in the log and
    // one answer due.
    void SetUp() override {
        test::SettingsScreens::SetUp();
        m_list.ShowWifiList();
    }

    void receive(const std::list<WIFI_NETWORK_ITEM>& networks) {
        emit MgrPcSetting::instance()->signalFinishGetWifiList(networks);
    }
    // Only the second network is connected. The third has level -1 and an empty last field, which
    // makes it the edge case.
    void receiveThree() {
        receive({{false, 1, "b1", "Cafe", "WPA2"}, {true, 3, "b2", "门店-5G", "WPA2"}, {false, -1, "b3", "Guest", ""}});
    }
    QListWidget* list() const { return m_list.findChild<QListWidget*>("lstWgt_Wifi"); }
    WgtWifiItem* row(int index) const { return qobject_cast<WgtWifiItem*>(list()->itemWidget(list()->item(index))); }
    // isHidden() reads the widget's own state, so it works even if the dialog is not on screen,
    // where isVisible() would be false.
    bool loading() const { return !m_list.findChild<QLabel*>("lab_Loading")->isHidden(); }
    static bool marked(const WgtWifiItem* row) { return !row->findChild<QWidget*>("Wgt_Connected")->isHidden(); }
    static bool offersPassword(const WgtWifiItem* row) {
        return !row->findChild<QWidget*>("wgt_ConnectToWifi")->isHidden();
    }

    WgtWifiList m_list;
};

TEST_F(WifiList, ListsTheNetworksInTheCamerasOrder) {
    EXPECT_THAT(m_requests.lines, ElementsAre("GetWifiList"));
    EXPECT_TRUE(loading());
    receiveThree();
    EXPECT_FALSE(loading());
    ASSERT_EQ(list()->count(), 3);
    const std::tuple<QString, bool, int> expected[] = {{"Cafe", false, 1}, {"门店-5G", true, 3}, {"Guest", false, -1}};
    for (int i = 0; i < 3; ++i) {
        const auto& [name, connected, level] = expected[i];
        EXPECT_EQ(row(i)->findChild<QLabel*>("lab_WifiName")->text(), name);
        EXPECT_EQ(marked(row(i)), connected) << i;
        EXPECT_EQ(row(i)->findChild<WgtWifiSignal*>("wgt_WifiPic")->GetLevel(), level);
        EXPECT_FALSE(offersPassword(row(i)));
        EXPECT_EQ(row(i)->height(), 69);
    }

    // Opened again, the dialog starts afresh.
    m_list.ShowWifiList();
    EXPECT_EQ(list()->count(), 0);
    EXPECT_TRUE(loading());
    // An empty list is an answer as well and must end the loading state.
    receive({});
    EXPECT_EQ(list()->count(), 0);
    EXPECT_FALSE(loading());
}

TEST_F(WifiList, AReopenedDialogListsOnlyTheAnswerToItsOwnRequest) {
    // The second request after the one in SetUp: two answers are now due, and the first to come
    // has to be dropped.
    m_list.ShowWifiList();
    receive({{false, 1, "b9", "Gone", "WPA2"}}); // The first opening's answer comes late.
    EXPECT_TRUE(loading());
    EXPECT_EQ(list()->count(), 0);

    receiveThree();
    EXPECT_FALSE(loading());
    EXPECT_EQ(list()->count(), 3);
    receiveThree(); // Nothing asked for it.
    EXPECT_EQ(list()->count(), 3);
    EXPECT_EQ(row(0)->findChild<QLabel*>("lab_WifiName")->text(), "Cafe");
}

TEST_F(WifiList, OnlyAnotherNetworkThanTheCamerasOffersThePassword) {
    receiveThree();
    list()->setCurrentRow(1);
    EXPECT_FALSE(offersPassword(row(1)));
    EXPECT_EQ(list()->item(1)->sizeHint().height(), 69);

    list()->setCurrentRow(0);
    EXPECT_TRUE(offersPassword(row(0)));
    EXPECT_EQ(row(0)->height(), 96);
    // QListWidget places rows by the item's size hint, not by the widget's height, so both must
    // change together or the password form would be cut off.
    EXPECT_EQ(list()->item(0)->sizeHint().height(), 96);
    EXPECT_TRUE(row(0)->findChild<QLineEdit*>("lEdt_WifiPassword")->echoMode() == QLineEdit::Password);

    // Moving the selection must also fold up the row that was open before.
    list()->setCurrentRow(2);
    EXPECT_FALSE(offersPassword(row(0)));
    EXPECT_EQ(list()->item(0)->sizeHint().height(), 69);
    EXPECT_TRUE(offersPassword(row(2)));
}

TEST_F(WifiList, AConnectionMovesTheMarkerOnlyWhenItSucceeds) {
    receiveThree();
    list()->setCurrentRow(0);
    // The space and the non-ASCII letter have to reach the request unchanged.
    row(0)->findChild<QLineEdit*>("lEdt_WifiPassword")->setText("pä ss");
    const auto connect = [this](ZrStatus outcome) {
        QString waiting;
        QString tip;
        test::onNextModal([&waiting, &tip, outcome](QWidget* dialog) {
            waiting = test::labelTexts(dialog);
            // Success brings no tip. A reader armed in that case would be left over for some later
            // dialog.
            if (outcome != 0)
                test::readNextModal(tip);
            emit MgrPcSetting::instance()->signalFinishConnectWiFi("caM_a1b2c3d4e5f6", "Cafe", outcome);
        });
        row(0)->findChild<QPushButton*>("pBtn_Connect")->click();
        EXPECT_EQ(waiting, "Connecting WiFi");
        return tip;
    };

    EXPECT_EQ(connect(-1), "Connect fail");
    EXPECT_FALSE(marked(row(0)));
    EXPECT_TRUE(marked(row(1)));
    // After a failure the password form stays open for another attempt.
    EXPECT_TRUE(offersPassword(row(0)));

    EXPECT_EQ(connect(0), "");
    EXPECT_TRUE(marked(row(0)));
    EXPECT_FALSE(marked(row(1)));
    EXPECT_FALSE(offersPassword(row(0)));
    EXPECT_EQ(list()->item(0)->sizeHint().height(), 69);
    // The marker moves without asking for the list again: there is still just one GetWifiList.
    EXPECT_THAT(m_requests.lines,
                ElementsAre("GetWifiList", "ConnectWifi b1 WPA2 Cafe pä ss", "ConnectWifi b1 WPA2 Cafe pä ss"));
}

TEST_F(WifiList, ARequestThatCouldNotBeSentIsReportedAtOnce) {
    QSignalSpy closes(&m_list, &WgtWifiList::signalClose);
    QString tip;
    test::readNextModal(tip);
    emit MgrPcSetting::instance()->signalGetWifiListFailed();
    EXPECT_EQ(tip, "Unable to get wifi list, please try again later!");
    EXPECT_EQ(closes.count(), 1);
    EXPECT_FALSE(loading());
}

TEST_F(WifiList, GivesUpWhenTheCameraDoesNotAnswer) {
    using namespace std::chrono_literals;
    // One limit governs both waits below, for the list and for the outcome of a connection.
    m_list.SetAnswerTimeout(20ms);

    // No list: the dialog says so and closes.
    QSignalSpy closes(&m_list, &WgtWifiList::signalClose);
    QString listTip;
    test::readNextModal(listTip);
    m_list.ShowWifiList();
    ASSERT_TRUE(test::waitUntil([&] { return closes.count() == 1; }));
    EXPECT_EQ(listTip, "Unable to get wifi list, please try again later!");
    EXPECT_FALSE(loading());

    // A list that came in time is not followed by the tip.
    m_list.ShowWifiList();
    // One answer must be enough here although earlier openings got none, so giving up also ends
    // the wait for their late answers.
    receiveThree();
    QSignalSpy quiet(&m_list, &WgtWifiList::signalClose);
    // Waits five times the limit with the event loop running, so a timer still active after the
    // answer would fire and fail this.
    EXPECT_FALSE(quiet.wait(100));

    // No outcome of a connection: the waiting dialog closes and the connection has failed.
    list()->setCurrentRow(0);
    QString waiting;
    QString connectTip;
    // Emits no outcome, so only the timeout can close the waiting dialog and bring up the tip.
    test::onNextModal([&](QWidget* dialog) {
        waiting = test::labelTexts(dialog);
        test::readNextModal(connectTip);
    });
    row(0)->findChild<QPushButton*>("pBtn_Connect")->click();
    ASSERT_TRUE(test::waitUntil([&] { return !connectTip.isEmpty(); }));
    EXPECT_EQ(waiting, "Connecting WiFi");
    EXPECT_EQ(connectTip, "Connect fail");
    EXPECT_FALSE(marked(row(0)));
    EXPECT_TRUE(marked(row(1)));
}

/// The darkest grey of arc `arc` (0 the innermost) of a 21-pixel icon.
int darkestOfArc(const QImage& icon, int arc) {
    // The arcs share the icon's lower right corner as their centre, with radii 2, 8, 14 and 20.
    // For arc 1, pixel (15, 15) is 5.5 away on both axes, a distance of 7.78, and so lies within
    // 0.6 of 8.
    const double radius = 2 + arc * 6;
    int darkest = 255;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const double dx = 21 - (x + 0.5);
            const double dy = 21 - (y + 0.5);
            const double angle = qRadiansToDegrees(std::atan2(dy, dx));
            // The angle limits keep clear of the arcs' ends. The darkest pixel is taken because
            // smoothed edges are lighter than the line itself.
            if (std::abs(std::hypot(dx, dy) - radius) < 0.6 && angle > 20 && angle < 70)
                darkest = std::min(darkest, qGray(icon.pixel(x, y)));
        }
    }
    return darkest;
}

TEST(WifiSignal, DrawsOneDarkArcMorePerLevel) {
    // Level n darkens n + 1 arcs: -1 none, 0 one, 3 all four. Higher levels look like 3.
    const std::pair<int, std::string> cases[] = {{-1, "...."}, {0, "#..."}, {2, "###."}, {3, "####"}, {7, "####"}};
    for (const auto& [level, arcs] : cases) {
        WgtWifiSignal icon;
        // The size has to match the fixed 21-pixel geometry in darkestOfArc.
        icon.setFixedSize(21, 21);
        icon.SetLevel(level);
        const QImage picture = icon.grab().toImage();
        std::string drawn;
        for (int arc = 0; arc < 4; ++arc) {
            const int grey = darkestOfArc(picture, arc);
            // A dark arc gives '#', a pale one '.', and '?' means that almost nothing was drawn
            // there, which matches no expected string.
            drawn += grey < 0x90 ? '#' : grey < 0xE0 ? '.' : '?';
        }
        EXPECT_EQ(drawn, arcs) << "level " << level;
    }
}

} // namespace
