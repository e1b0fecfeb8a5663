#include "base/Files.h"
#include "tests/e2e/client/Zdesk.h"
#include "tests/support/Environment.h"

#include <gmock/gmock.h>

namespace {

using namespace test;
using testing::IsEmpty;
using testing::StartsWith;

class Frame : public testing::Test {
protected:
    /// Holds the left button while the pointer goes sideways, once the window manager has taken the drag over.
    static void drag(int x, int y, int distance) {
        const auto moveTo = [y](int to) { desktop().xdotool({"mousemove", std::to_string(to), std::to_string(y)}); };
        // The geometry is compared as text, so a changed position and a changed size both count as
        // the drag having begun.
        const auto outline = [&] {
            return desktop().xdotool({"search", "--onlyvisible", "--name", "^ZDESK$", "getwindowgeometry"});
        };
        const std::string before = outline();
        moveTo(x);
        desktop().xdotool({"mousedown", "1"});
        int wiggle = 0;
        EXPECT_TRUE(waitUntil([&] {
            // The target alternates between one pixel past the distance and the distance itself,
            // because a pointer set twice to the same place sends no motion. A drag by -100 may
            // thus end at -99, which is why the callers allow a difference of 1.
            moveTo(x + distance + ++wiggle % 2);
            return outline() != before;
        }));
        // Also reached when the wait above fails, since EXPECT does not return, so the button is
        // not left pressed.
        desktop().xdotool({"mouseup", "1"});
    }

    StandIn m_service{{"--cameras", "2"}};
};

TEST_F(Frame, MovesResizesMaximisesAndMinimises) {
    Zdesk client;
    client.click("pBtnRightClose");
    const auto window = [&] { return client.waitFor("Zerano").area; };
    // The reference for the whole test: the window is later expected at start.x - 100, then at
    // start.width again, then at start.width + 100.
    const Rect start = window();
    const Widget title = client.waitUntilReachable("WgtTitleBar lab_Title");

    drag(title.centerX(), title.centerY(), -100);
    ASSERT_TRUE(waitUntil([&] { return std::abs(window().x - (start.x - 100)) <= 1; }));
    client.doubleClick("WgtTitleBar lab_Title");
    ASSERT_TRUE(waitUntil([&] { return window().width == 1920; }));
    EXPECT_TRUE(waitUntil([&] { return client.property("pBtn_Max", "toolTip") == "Restore"; }));
    client.click("pBtn_Max");
    ASSERT_TRUE(waitUntil([&] { return window().width == start.width; }));
    EXPECT_TRUE(waitUntil([&] { return client.property("pBtn_Max", "status") == "normal"; }));

    // Restoring must bring back the place as well as the width. The edge to grab next is computed
    // from this geometry, so it has to be settled first.
    ASSERT_TRUE(waitUntil([&] { return std::abs(window().x - (start.x - 100)) <= 1; }));
    const Rect moved = window();
    // Two pixels inside the right edge, where a drag resizes the window instead of moving it.
    drag(moved.x + moved.width - 2, moved.y + 400, 100);
    ASSERT_TRUE(waitUntil([&] { return std::abs(window().width - (start.width + 100)) <= 1; }));

    client.click("WgtTitleBar pBtn_Close");
    client.answerMessageBox("pBtn_Cancel");
    client.click("pBtn_Min");
    EXPECT_TRUE(waitUntil([&] { return client.property("Zerano", "minimized").asBool(); }));
}

TEST_F(Frame, TheWindowsButtonsAnswerWhileAPageLiesOnTheShade) {
    Zdesk client;
    client.waitForElement("#submit");
    client.keepScreenshot("sign-in-shade");
    client.click("WgtTitleBar pBtn_Close");
    EXPECT_EQ(client.answerMessageBox("pBtn_Cancel"), "Are you sure to exit?");
    // The page stays as it was, and still takes the sign-in.
    client.signIn();
}

TEST_F(Frame, FitsItsTextsInBothLanguages) {
    struct Texts {
        const char* language;
        const char* question;
        const char* storeMap;
    };
    for (const auto& [language, question, storeMap] :
         {Texts{"english", "Are you sure to exit?", "Store map"}, Texts{"chinese", "确定要退出吗？", "门店地图"}}) {
        Zdesk client({.language = language});
        client.waitForElement("#submit");
        client.keepScreenshot(std::string("sign-in-") + language);
        client.signIn();

        // The pages of the service's web site speak the client's language.
        client.click("pBtn_PersonMgr");
        EXPECT_EQ(client.waitForElement("h1").text, storeMap);
        client.keepScreenshot(std::string("store-map-") + language);
        client.click("pBtn_Org");
        // One that is a dialog of its own closes.
        client.click("pBtn_Setting");
        client.click("pBtnFeedBack");
        client.click(client.waitForElement("header button.close"));
        client.waitUntilReachable("pBtn_Org");
        client.click("WgtTitleBar pBtn_Close");
        // The text is read without answering the box, which has to stay open for the screenshot
        // and is confirmed afterwards.
        EXPECT_EQ(client.waitUntilReachable("ZrMessageBox lab_Desc").text, question);
        client.keepScreenshot(std::string("exit-") + language);
        EXPECT_THAT(client.blemishes(), IsEmpty());
        client.click("ZrMessageBox pBtn_Confirm");
        EXPECT_EQ(client.process().wait(), 0);
    }
}

TEST_F(Frame, TheUserGuideOpensOnTheDesktopOrTellsItsAddress) {
    // The desktop's handler keeps what it was given, and fails from its second call on.
    const std::filesystem::path handler = scratchFolder() / "xdg-open";
    const std::filesystem::path given = scratchFolder() / "given";
    // On the first call no file exists, so `again` stays empty and the last test exits with 0. On
    // the second the file is there, `again` is 1 and the exit status is 1. The address is written
    // before that test, without a newline, so it can be compared as it is.
    ASSERT_TRUE(zr::writeFile(handler, "#!/bin/sh\ngiven=\"$(dirname \"$0\")/given\"\n[ -e \"$given\" ] && again=1\n"
                                       "printf %s \"$1\" >\"$given\"\n[ -z \"$again\" ]\n"));
    permissions(handler, std::filesystem::perms::owner_all);
    // The folder comes first in PATH, so its xdg-open is found before an installed one. The rest
    // stays, as the script itself needs dirname.
    Zdesk client({.environment = {"PATH=" + scratchFolder().string() + ":" + std::getenv("PATH")}});
    client.signIn();
    const std::string guide = m_service.url() + "/pc/guide";

    client.click("pBtn_Operation");
    EXPECT_TRUE(waitUntil([&] { return zr::readFile(given) == guide; }));
    client.click("pBtn_Operation");
    EXPECT_THAT(client.answerMessageBox(), StartsWith("The page could not be opened: " + guide));
}

TEST_F(Frame, ADialogOfTheSettingsMenuTakesTheKeyboardAndLeavesTheWindowAnsweringOnceClosed) {
    Zdesk client;
    client.signIn();
    const auto chosen = [&](const char* button) {
        client.click(button);
        return waitUntil([&] { return client.property(button, "checked").asBool(); });
    };
    for (const auto& [entry, dialog] :
         {std::pair{"pBtnSetting", "WgtPathConfig"}, std::pair{"pBtnCheckUpdate", "wgtUpdateCheck"}}) {
        SCOPED_TRACE(entry);
        client.click("pBtn_Setting");
        client.click(entry);
        client.waitUntilReachable(dialog);
        // xdotool sends the key to the window that has the keyboard, so Escape must wait until
        // that is the dialog.
        ASSERT_TRUE(waitUntil([&] { return client.property(dialog, "isActiveWindow").asBool(); }));
        // Held as a person holds it, so that the release goes to the main window.
        desktop().xdotool({"keydown", "Escape"});
        client.waitUntilGone(dialog);
        desktop().xdotool({"keyup", "Escape"});
        EXPECT_TRUE(chosen("pBtn_PersonMgr"));
        // Back to the page before, so that the next dialog starts from the same state.
        ASSERT_TRUE(chosen("pBtn_Org"));
    }
}

TEST_F(Frame, SavesAPagesDownloadInTheChosenFolderOnly) {
    const std::filesystem::path folder = scratchFolder() / "chosen";
    create_directory(folder);
    Zdesk client;
    client.waitForElement("#submit");
    // The suggested name points to the parent folder, yet the file must arrive as look.css
    // directly in the chosen one.
    client.evaluate("QtBridge_Download(JSON.stringify(location.origin + '/pc/page.css'), '../look.css')");
    client.setProperty("QFileDialog fileNameEdit", "text", folder.string());
    client.click("QFileDialog '&Choose'");

    ASSERT_TRUE(waitUntil([&] { return exists(folder / "look.css"); }));
    EXPECT_EQ(zr::readFile(folder / "look.css"), zr::readFile(sourceFolder() / "standin/pages/site/page.css"));
}

} // namespace
