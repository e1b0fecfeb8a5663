/*
 * Tests dialogs and window helpers on an X desktop by what a user would meet: results, visible
 * windows, screen pixels and the keyboard. Running a dialog blocks the test, so `whenModal` queues
 * the action that will end it before the call that opens it. Clicks and keys from QTest go
 * straight to a widget, whereas keys from xdotool pass through the X server to the window that
 * holds the keyboard. Since the window manager answers late, such checks poll with `waitUntil`.
 */
#include "src/ui/Zerano/assets/Assets.h"
#include "src/ui/Zerano/widgets/GlobalObj.h"
#include "src/ui/Zerano/widgets/Styling.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"
#include "src/ui/Zerano/widgets/dialogs/ZrDlgWaiting.h"
#include "src/ui/Zerano/widgets/frames/DlgModalBase.h"
#include "src/ui/Zerano/widgets/frames/FramelessHelper.h"
#include "src/ui/Zerano/widgets/frames/QShawdeWidget.h"
#include "src/ui/Zerano/widgets/frames/TitledPanel.h"
#include "src/ui/Zerano/widgets/frames/WgtFullScreenHelper.h"
#include "tests/support/Desktop.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Dialogs : public testing::Test {
protected:
    // Runs before each test, so the Chinese that one test installs does not reach the others.
    void SetUp() override { zr::InstallAssets("en"); }

    /// Acts on the dialog that the caller is about to run.
    static void whenModal(std::function<void(QWidget*)> action) {
        // The zero timer fires inside the dialog's own event loop, and the active dialog is looked
        // up only then.
        QTimer::singleShot(0, [action] { action(QApplication::activeModalWidget()); });
    }
};

// Content smaller than the 600 by 400 windows, which leaves free space beside it to click.
struct Card : TitledPanel {
    explicit Card(QWidget* parent) : TitledPanel("Card", parent) { setFixedSize(200, 100); }
};

TEST_F(Dialogs, OnlyTheConfirmButtonConfirms) {
    const auto press = [](const char* name) {
        return [name](QWidget* box) { box->findChild<QPushButton*>(name)->click(); };
    };
    // Besides the buttons, Escape and closing the window have to count as a refusal.
    const std::pair<std::function<void(QWidget*)>, bool> cases[] = {
        {press("pBtn_Confirm"), true},
        {press("pBtn_Cancel"), false},
        {press("pBtn_Close"), false},
        {[](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); }, false},
        {[](QWidget* box) { box->close(); }, false},
    };
    for (const auto& [action, confirmed] : cases) {
        whenModal(action);
        EXPECT_EQ(CommonUIProxy::Instance()->Confirm("Tips", "Sure?"), confirmed);
    }
}

TEST_F(Dialogs, AMessageBoxGrowsToFitItsText) {
    // The checks run while the box is up, since afterwards its buttons are hidden anyway. The 40
    // repeats need several lines, so a label too low for them would fall short of
    // `heightForWidth`.
    whenModal([](QWidget* box) {
        const auto* label = box->findChild<QLabel*>("lab_Desc");
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        EXPECT_FALSE(box->findChild<QPushButton*>("pBtn_Cancel")->isVisible());
        box->close();
    });
    CommonUIProxy::Instance()->ShowMessageBox(ZrMessageBox::Error, "Error", QString("many words ").repeated(40),
                                              nullptr, false);
}

TEST_F(Dialogs, WaitingEndsByItsOwnerOrItsTimeOutButNotByAKey) {
    whenModal([](QWidget* first) {
        QTest::keyClick(first, Qt::Key_Escape);
        EXPECT_TRUE(first->isVisible());
        // Queued before the second waiting window blocks. It ends that one, after which the first
        // must be gone as well.
        whenModal([](QWidget*) { CommonUIProxy::Instance()->CloseWaiting(); });
        CommonUIProxy::Instance()->ShowWaiting("second", 1'000'000, nullptr);
        EXPECT_FALSE(first->isVisible());
    });
    CommonUIProxy::Instance()->ShowWaiting("first", 1'000'000, nullptr);
    // With nothing left to wait for, this call must do no harm.
    CommonUIProxy::Instance()->CloseWaiting();

    ZrDlgWaiting brief("brief", 1, nullptr);
    QSignalSpy timeouts(&brief, &ZrDlgWaiting::signalTimeout);
    // Nobody closes this one, so it returns by its time-out, which has to be signalled once.
    brief.StartWaiting();
    EXPECT_EQ(timeouts.count(), 1);
}

TEST_F(Dialogs, ATipSurvivesTheDeletionOfItsParent) {
    auto* parent = new QWidget;
    // The parent dies while the tip is still running; the call must then return and leave no modal
    // window.
    whenModal([parent](QWidget*) { delete parent; });
    CommonUIProxy::Instance()->ShowErrorTip("gone", parent);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(Dialogs, AModalLayerDimsItsParentWithoutACompositorAndClosesBesideItsContent) {
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setStyleSheet(".QWidget { background: #00C800; }");
    window.setGeometry(100, 100, 600, 400);
    DlgModalBase<Card> layer(&window);
    window.show();
    // The point lies 10 pixels inside the window's corner, away from the card. The distance allows
    // for small differences in colour.
    const auto cornerIs = [](test::Rgb colour) {
        return test::waitUntil([&] { return distance(test::desktop().screenshot().at(110, 110), colour) < 3; });
    };
    ASSERT_TRUE(cornerIs({0, 200, 0}));

    layer.ShowOverParent();
    // The shade leaves 52 percent of the green: 200 becomes 104.
    EXPECT_TRUE(cornerIs({0, 104, 0}));
    // Without a position the click goes to the card's middle; the next one, at (5, 5), falls on
    // the layer beside it.
    QTest::mouseClick(layer.m_pWidget, Qt::LeftButton);
    EXPECT_TRUE(layer.isVisible());
    QTest::mouseClick(&layer, Qt::LeftButton, {}, {5, 5});
    EXPECT_FALSE(layer.isVisible());
}

TEST_F(Dialogs, AModalLayerLeavesOutAPopUpThatHasJustClosed) {
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setStyleSheet(".QWidget { background: #00C800; }");
    window.setGeometry(100, 100, 600, 400);
    QWidget popup(&window, Qt::Popup);
    popup.setStyleSheet(".QWidget { background: #C80000; }");
    popup.setGeometry(130, 130, 100, 100);
    DlgModalBase<Card> layer(&window);
    window.show();
    popup.show();
    const auto pointIs = [](int x, int y, test::Rgb colour) {
        return test::waitUntil([&] { return distance(test::desktop().screenshot().at(x, y), colour) < 3; });
    };
    // The red must be on the screen first, or the later checks would pass without proving
    // anything.
    ASSERT_TRUE(pointIs(180, 180, {200, 0, 0}));

    // As a menu does when one of its entries opens a dialog.
    popup.hide();
    layer.ShowOverParent();
    // The second point lay under the pop-up, so red left there would mean that the layer shows a
    // stale picture.
    EXPECT_TRUE(pointIs(110, 110, {0, 104, 0}));
    EXPECT_TRUE(pointIs(180, 180, {0, 104, 0}));
}

TEST_F(Dialogs, AModalLayerKeepsTheKeyboardAfterAWindowOpenedFromItCloses) {
    // Also where no window manager hears a request to be given the keyboard.
    test::runAgainWithoutWindowManager();
    QWidget window;
    window.setGeometry(100, 100, 600, 400);
    DlgModalBase<Card> layer(&window);
    layer.SetKeyboardPatience(test::kPatience);
    // Not isActiveWindow(), which a tool window shares with the window beneath it: the keyboard as both the X server
    // and Qt see it.
    const auto holdsTheKeyboard = [&] {
        // xdotool prints the window's number and a line break.
        return QApplication::activeWindow() == &layer &&
               test::desktop().xdotool({"getwindowfocus"}) == std::to_string(layer.winId()) + '\n';
    };
    window.show();
    layer.ShowOverParent();
    ASSERT_TRUE(test::waitUntil(holdsTheKeyboard));

    // As the folder chooser of the settings, closed as soon as Qt counts it active: a busy window manager may not have
    // given it the keyboard yet, and then gives it to the layer before the chooser closes, which Qt does not hear of.
    QDialog chooser(layer.m_pWidget);
    // Runs inside `chooser.exec()`, once its event loop has started.
    QTimer::singleShot(0, &chooser, [&] {
        ASSERT_TRUE(test::waitUntil([&] { return chooser.isActiveWindow(); }));
        chooser.reject();
    });
    chooser.exec();
    ASSERT_TRUE(test::waitUntil(holdsTheKeyboard));
    // Sent through the X server, so that it closes the layer only if the keyboard really is there.
    test::desktop().xdotool({"key", "Escape"});
    EXPECT_TRUE(test::waitUntil([&] { return !layer.isVisible(); }));
}

TEST_F(Dialogs, OfTwoModalLayersTheLaterKeepsTheKeyboardWhenTheCoveredWindowIsActivated) {
    // Counts activations, so that the test can tell a quick change to the covered window and back
    // from no change at all.
    struct Activations : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            count += event->type() == QEvent::WindowActivate;
            return false;
        }
    } activations;
    QWidget window;
    window.setGeometry(100, 100, 600, 400);
    DlgModalBase<Card> earlier(&window);
    DlgModalBase<Card> later(&window);
    window.show();
    earlier.ShowOverParent();
    ASSERT_TRUE(test::waitUntil([&] { return earlier.isActiveWindow(); }));
    later.ShowOverParent();
    ASSERT_TRUE(test::waitUntil([&] { return later.isActiveWindow(); }));

    // As a click on the covered window's frame does. A window manager that is busy may pass over a request, so it is
    // made again until the window has been active.
    window.installEventFilter(&activations);
    ASSERT_TRUE(test::waitUntil([&] {
        if (activations.count == 0)
            window.activateWindow();
        // Both are needed: the later layer is active from the start, so its state alone would
        // prove nothing.
        return activations.count > 0 && later.isActiveWindow();
    }));
    // Must reach the later layer alone; the earlier one stays.
    test::desktop().xdotool({"key", "Escape"});
    EXPECT_TRUE(test::waitUntil([&] { return !later.isVisible(); }));
    EXPECT_TRUE(earlier.isVisible());
}

TEST_F(Dialogs, TheShadeCentresItsPagesAndClosesOnlyTheAddDeviceWindow) {
    QShawdeWidget shade(nullptr);
    shade.resize(400, 300);
    auto* login = MakeNamed<QWidget>("login", &shade);
    auto* addDevice = MakeNamed<QWidget>("WgtZrAddDevice", &shade, {100, 100});
    shade.show();
    // Wider than the shade, so it starts outside: (400 - 500) / 2 gives -50, and (300 - 100) / 2
    // gives 100.
    login->resize(500, 100);
    EXPECT_EQ(login->pos(), QPoint(-50, 100));

    // Centred, the 100 by 100 window begins at (150, 100). A click one pixel in from its left
    // border keeps it, and one on the border column closes it.
    QTest::mouseClick(&shade, Qt::LeftButton, {}, {151, 101});
    EXPECT_TRUE(addDevice->isVisible());
    QTest::mouseClick(&shade, Qt::LeftButton, {}, {150, 101});
    EXPECT_FALSE(addDevice->isVisible());
    EXPECT_TRUE(login->isVisible());
}

TEST_F(Dialogs, ControlsAreNeverCaptionAndFixedSidesDoNotResize) {
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(400, 300);
    MakeNamed<QLabel>("label", &window)->setGeometry(10, 10, 50, 20);
    MakeNamed<QPushButton>("button", &window)->setGeometry(100, 10, 50, 20);
    auto* helper = new FramelessHelper(&window);
    helper->SetDraggableMargins(3, 3, 3, 3);
    helper->SetTitleBarHeight(72);
    window.show();

    // A label counts as caption and a button does not; the title bar of 72 rows ends with row 71.
    EXPECT_TRUE(helper->HitTest({20, 20}));
    EXPECT_FALSE(helper->HitTest({110, 20}));
    EXPECT_TRUE(helper->HitTest({200, 71}));
    EXPECT_FALSE(helper->HitTest({200, 72}));
    // A margin of 3 in a width of 400 covers columns 397 to 399, so 396 is already inside.
    EXPECT_EQ(helper->EdgesAt({397, 297}), Qt::RightEdge | Qt::BottomEdge);
    EXPECT_EQ(helper->EdgesAt({396, 296}), Qt::Edges());
    // With its width fixed, the window offers only the bottom edge in the same corner.
    window.setFixedWidth(400);
    EXPECT_EQ(helper->EdgesAt({397, 297}), Qt::Edges(Qt::BottomEdge));
}

TEST_F(Dialogs, AFullScreenChildComesBackOnEscape) {
    QWidget window;
    window.resize(400, 300);
    WgtFullScreenHelper child(&window);
    child.setGeometry(10, 20, 100, 50);
    window.show();

    child.EnterFullScreen();
    // The size is that of the test's screen. The child must be active too before the key is sent,
    // or the key could go elsewhere.
    ASSERT_TRUE(test::waitUntil([&] { return child.size() == QSize(1920, 1080) && child.isActiveWindow(); }));
    test::desktop().xdotool({"key", "Escape"});
    ASSERT_TRUE(test::waitUntil([&] { return !child.isWindow(); }));
    EXPECT_TRUE(child.isVisible());
    // The old place within the parent, saved on entering, must be back.
    EXPECT_EQ(child.geometry(), QRect(10, 20, 100, 50));
}

TEST_F(Dialogs, TextsFollowTheLanguage) {
    EXPECT_EQ(GlobalObj::GetErrorText(522), "Device is close");
    EXPECT_EQ(GlobalObj::GetSpeedText(5), "");
    // Replaces the English texts while the program runs; code 0 then gets the text for an unknown
    // error.
    zr::InstallAssets("zh");
    EXPECT_EQ(GlobalObj::GetErrorText(522), "设备已关闭");
    EXPECT_EQ(GlobalObj::GetErrorText(0), "未知错误");
}

} // namespace
