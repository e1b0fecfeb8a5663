/*
 * Checks the client's settings menu and the pages behind it: what the menu offers signed out and
 * signed in, the version shown, and that chosen folders and a chosen language outlast a restart.
 * Each test runs once per Speech, which holds the texts to expect in that language. The client
 * starts signed out, so a test signs in itself, after looking at the signed-out menu if it needs
 * to. What is stored is read straight from the files in the configuration folder, and snapshots
 * and recordings are counted in the folders chosen.
 */
#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "tests/e2e/client/Zdesk.h"

#include <gmock/gmock.h>

#include <optional>

namespace {

using namespace test;
using namespace testing;

/// The texts of the client's own settings in one language.
struct Speech {
    const char* language;
    const char* other;
    const char* settingsEntry;
    const char* versionPrefix;
    int comboItem; ///< the language page's item for this language
};

constexpr Speech kEnglish{"english", "chinese", "Settings", "Version ", 1};
constexpr Speech kChinese{"chinese", "english", "设置", "版本 ", 0};

// Anything but "chinese" gives English. One side is a std::string, so the texts are compared, not
// the pointers.
const Speech& speechOf(const std::string& language) {
    return language == kChinese.language ? kChinese : kEnglish;
}

class ClientSettings : public TestWithParam<Speech> {
protected:
    ClientSettings() { m_client.emplace(Zdesk::Options{.language = GetParam().language}); }

    Zdesk& client() { return *m_client; }

    // pBtn_Setting is the button that opens the menu; pBtnSetting, without the underscore, is an
    // entry in it.
    void openMenu() {
        client().click("pBtn_Setting");
        client().waitFor("WgtSetting");
    }

    /// Opens an entry of the settings menu, also one that this edition hides.
    void openFromMenu(const std::string& entry) {
        openMenu();
        // Revealing comes after opening and before the click, as a hidden entry such as pBtnAbout
        // leaves nothing to click.
        client().reveal(entry);
        client().click(entry);
    }

    std::vector<std::string> menuEntries() {
        std::vector<std::string> names;
        for (const Widget& entry : client().findAll("WgtSetting QPushButton"))
            names.push_back(entry.name);
        return names;
    }

    /// Picks a folder in the chooser that the button opens; nothing means cancelling it.
    void chooseFolder(const std::string& button, const std::optional<std::filesystem::path>& folder) {
        client().click(button);
        client().waitFor("QFileDialog");
        if (folder) {
            client().setProperty("QFileDialog fileNameEdit", "text", folder->string());
            client().invoke("QFileDialog", "accept");
        } else {
            client().invoke("QFileDialog", "reject");
        }
        client().waitUntilGone("QFileDialog");
    }

    static std::string localSettings() {
        // A missing file reads as empty text, so it compares equal as long as nothing writes it.
        return zr::readFile(zr::configFolder() / "app_loaclconfig.json").value_or("");
    }

    StandIn m_service{{"--cameras", "1"}};
    // Optional, so that a test can end the client and start another against the same service,
    // which is declared first and outlives both.
    std::optional<Zdesk> m_client;
};

TEST_P(ClientSettings, TheMenuOffersWhatTheSignInAllows) {
    // Built signed out, before the sign-in page has gone: two entries of 30 px over 42 px of frame...
    EXPECT_EQ(client().property("WgtSetting", "height"), 132);
    client().signIn();
    openMenu();
    // ...and four once signed in. The hidden About and language entries are still measured.
    EXPECT_THAT(menuEntries(), ElementsAre("pBtnSetting", "pBtnChgPswd", "pBtnCheckUpdate", "pBtnFeedBack"));
    // Signing in adds 60 px, two entries at 30 px each: 132 + 60 = 192.
    EXPECT_EQ(client().property("WgtSetting", "height"), 192);
    EXPECT_EQ(client().waitFor("pBtnSetting").text, GetParam().settingsEntry);
    EXPECT_THAT(client().blemishes(), IsEmpty());
    client().keepScreenshot(std::string("settings-menu-") + GetParam().language);

    // A click elsewhere closes it.
    client().click("pBtn_Org");
    client().waitUntilGone("WgtSetting");

    client().click("pBtn_Ex");
    client().answerMessageBox();
    // The sign-in page covers the menu's button now.
    client().waitForElement("#submit");
    // Properties can be read from a menu that is not open, so signing out is checked without the
    // covered button.
    EXPECT_EQ(client().property("WgtSetting", "height"), 132);
    EXPECT_EQ(client().property("pBtnChgPswd", "enabled"), false);
    EXPECT_EQ(client().property("pBtnCheckUpdate", "enabled"), false);
}

TEST_P(ClientSettings, TheAboutPageShowsTheVersion) {
    client().signIn();
    openFromMenu("pBtnAbout");
    // The whole text has to match, in English "Version 1.1000.3.45", so another version number in
    // the client fails the test.
    EXPECT_EQ(client().waitUntilReachable("WgtAbout lab_Version").text,
              std::string(GetParam().versionPrefix) + "1.1000.3.45");
    EXPECT_THAT(client().blemishes(), IsEmpty());
    client().keepScreenshot(std::string("about-") + GetParam().language);
    client().click("WgtAbout pBtnClose");
    client().waitUntilGone("WgtAbout");
}

TEST_P(ClientSettings, ChangedFoldersAndLanguageLastAcrossARestart) {
    // Chinese characters, spaces and an ampersand: a path cut short or escaped on its way would
    // not compare equal below.
    const std::filesystem::path recordings = scratchFolder() / "录像 & 1";
    const std::filesystem::path snapshots = scratchFolder() / "snap shots";
    create_directories(recordings);
    create_directories(snapshots);
    const Speech& next = speechOf(GetParam().other);

    client().signIn();
    openFromMenu("pBtnSetting");
    client().waitUntilReachable("WgtPathConfig");
    chooseFolder("pBtnChgRecordPath", recordings);
    chooseFolder("pBtnChgCapturePath", snapshots);
    EXPECT_EQ(client().property("editRecordPath", "text"), recordings.string());
    EXPECT_EQ(client().property("editCapturePath", "text"), snapshots.string());
    EXPECT_THAT(client().blemishes(), IsEmpty());
    client().keepScreenshot(std::string("folders-") + GetParam().language);

    // Cancelling the chooser writes nothing.
    const std::string saved = localSettings();
    chooseFolder("pBtnChgRecordPath", std::nullopt);
    EXPECT_EQ(localSettings(), saved);
    EXPECT_EQ(client().property("editRecordPath", "text"), recordings.string());
    client().click("WgtPathConfig pBtnClose");
    client().waitUntilGone("WgtPathConfig");

    // Nor does cancelling the language page.
    const auto languageFile = [] { return zr::readFile(zr::configFolder() / "appconfig.ini"); };
    // The optional is compared as a whole, so a file that does not exist yet must also not come
    // into being.
    const auto languageBefore = languageFile();
    openFromMenu("pBtnChgLanguage");
    EXPECT_EQ(client().waitUntilReachable("cBoxLanguage").text, GetParam().comboItem == 0 ? "简体中文" : "English");
    // Another language is picked first, so that Cancel has a change to throw away.
    client().setProperty("cBoxLanguage", "currentIndex", next.comboItem);
    client().click("WgtChangeLanguage pBtnCancel");
    client().waitUntilGone("WgtChangeLanguage");
    EXPECT_EQ(languageFile(), languageBefore);
    openFromMenu("pBtnChgLanguage");
    EXPECT_THAT(client().blemishes(), IsEmpty());
    client().keepScreenshot(std::string("language-") + GetParam().language);

    // Confirming takes effect at the next start only.
    client().setProperty("cBoxLanguage", "currentIndex", next.comboItem);
    client().click("WgtChangeLanguage pBtnSure");
    client().waitUntilGone("WgtChangeLanguage");
    EXPECT_EQ(client().property("pBtnSetting", "text"), GetParam().settingsEntry);
    ASSERT_EQ(client().quit(), 0);

    m_client.reset();
    // No language is given this time: the texts must follow the choice saved before, so the
    // English run now expects "设置".
    m_client.emplace(Zdesk::Options{.language = {}});
    client().signIn();
    EXPECT_EQ(client().property("pBtnSetting", "text"), next.settingsEntry);

    // Snapshots and recordings go to the folders chosen before.
    // A recording keeps its index journal beside it while it is written, so only the pictures and films count.
    const auto filesIn = [](const std::filesystem::path& folder) {
        // Subfolders are searched too, while the folders themselves are not counted.
        return std::ranges::count_if(std::filesystem::recursive_directory_iterator(folder), [](const auto& entry) {
            return entry.is_regular_file() && entry.path().extension() != ".index";
        });
    };
    client().openCamera(m_service.device(demo::cameraId(1))["name"].asString());
    const Image still = client().picture("WgtVideoItem");
    // A changed picture shows that video is playing before the snapshot and the recording.
    ASSERT_TRUE(waitUntil([&] { return client().picture("WgtVideoItem") != still; }));
    client().click("pBtn_ScreenShot");
    client().waitFor("WgtAlreadySave");
    EXPECT_EQ(filesIn(snapshots), 1);
    // The same button starts and stops: the film has to appear while recording still runs.
    client().click("pBtn_Record");
    EXPECT_TRUE(waitUntil([&] { return filesIn(recordings) == 1; }));
    client().click("pBtn_Record");
    // Still one: the recording has put nothing into the snapshot folder.
    EXPECT_EQ(filesIn(snapshots), 1);

    openFromMenu("pBtnSetting");
    client().waitUntilReachable("WgtPathConfig");
    EXPECT_EQ(client().property("editRecordPath", "text"), recordings.string());
    EXPECT_EQ(client().property("editCapturePath", "text"), snapshots.string());
    client().click("WgtPathConfig pBtnClose");
    client().waitUntilGone("WgtPathConfig");
    openFromMenu("pBtnChgLanguage");
    EXPECT_EQ(client().waitUntilReachable("cBoxLanguage").text, next.comboItem == 0 ? "简体中文" : "English");
}

INSTANTIATE_TEST_SUITE_P(Languages, ClientSettings, Values(kEnglish, kChinese),
                         [](const auto& info) { return std::string(info.param.language); });

} // namespace
