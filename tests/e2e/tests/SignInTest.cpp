#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "base/Json.h"
#include "tests/e2e/client/Zdesk.h"
#include "tests/support/Network.h"

#include <functional>
#include <gmock/gmock.h>

namespace {

using namespace test;
using testing::HasSubstr;
using testing::Not;

constexpr auto kLoginPath = "/app/v1/user/login";

/// While it lives, the test's network has a default route, as a machine that is online has: the client then takes the
/// internet to be there whether or not the service answers its time call.
class Online {
public:
    // The route points at the loopback device, so it carries nothing outside; its mere presence is
    // what counts.
    Online() { NetworkHost::shellHere("ip route add default dev lo"); }
    // A route left behind would still make the network look online, so a failed removal fails the
    // test.
    ~Online() { EXPECT_EQ(run({"ip", "route", "del", "default", "dev", "lo"}).status, 0); }
};

class SignIn : public testing::Test {
protected:
    // Waits for the page first, because the checks after it look once and do not wait. The join
    // yields "demo," for a kept user name and an empty password; a password still in its field
    // would follow the comma.
    void expectLoginPageAgain(Zdesk& client) {
        client.waitForElement("#submit");
        EXPECT_TRUE(client.shows("pBtn_PleaseLogin"));
        EXPECT_FALSE(client.shows("lab_Account"));
        EXPECT_FALSE(client.shows("ZrMessageBox"));
        EXPECT_EQ(client.evaluate("[username.value, password.value].join()"), "demo,");
    }

    // The box is ticked before the form is sent, since sending it hands the page's choices to the
    // client.
    static void signInAutomaticallyFromNowOn(Zdesk& client) {
        client.click(client.waitForElement("#remember"));
        client.submitLoginPage(demo::kUsername, demo::kPassword);
    }

    StandIn m_service{{"--cameras", "2"}};
};

TEST_F(SignIn, AWrongPasswordStaysOnThePageAndTheRightOneSignsIn) {
    Zdesk client;
    client.submitLoginPage(demo::kUsername, "wrong");
    // The selector matches once the element has text, so an empty placeholder does not end the
    // wait early.
    EXPECT_EQ(client.waitForElement("#problem:not(:empty)").text, "The account or password is wrong.");
    client.keepScreenshot("wrong-password");

    client.signIn();
    EXPECT_EQ(client.waitFor("lab_Account").text, demo::kUsername);
    EXPECT_FALSE(client.shows("WgtPageFrame"));
    EXPECT_EQ(client.quit(), 0);
}

TEST_F(SignIn, ThePageFillsItsWindowEvenlyInEitherLanguage) {
    for (const char* language : {"english", "chinese"}) {
        SCOPED_TRACE(language);
        Zdesk client({.language = language});
        client.waitForElement("#submit");
        // Compares the gap above the header with the gap below the button, in page pixels. Gaps of
        // 60 and 66 pass, as they differ by 6; gaps of 60 and 70 do not.
        const int above = client.evaluate("$('header').getBoundingClientRect().top").asInt();
        const int below = client.evaluate("innerHeight - $('#submit').getBoundingClientRect().bottom").asInt();
        EXPECT_NEAR(above, below, 8);
        client.keepScreenshot(std::string("sign-in-") + language);
        client.invoke("Zerano", "close");
        // Waiting for the exit also clears the way for the next language's client, which would
        // leave at once beside a running one.
        EXPECT_EQ(client.process().wait(), 0);
    }
}

TEST_F(SignIn, IsRememberedUntilTheUserLogsOff) {
    {
        // The inner scope ends the first client completely; what the second one knows of the
        // sign-in must therefore have outlasted the process.
        Zdesk first;
        signInAutomaticallyFromNowOn(first);
        first.waitUntilReachable("lab_Account");
        ASSERT_EQ(first.quit(), 0);
    }
    Zdesk client;
    // Nothing is submitted in this client, so the log-off question shows that it signed in by
    // itself. Cancelling must leave it signed in, or the second click would not bring the question
    // up again.
    client.click("pBtn_Ex");
    client.answerMessageBox("pBtn_Cancel");
    client.click("pBtn_Ex");
    EXPECT_EQ(client.answerMessageBox(), "Are you sure to log out?");
    expectLoginPageAgain(client);
    EXPECT_THAT(client.log(), HasSubstr("password=***"));
    EXPECT_THAT(client.log(), Not(HasSubstr(demo::kPassword)));
}

TEST_F(SignIn, ARefusalAfterThePageAgreedIsReportedOnce) {
    // The refusal comes in the body of an answer with HTTP status 200. The fault has no count, so
    // a repeated attempt would be refused too and would show up as a second request below.
    m_service.fault(kLoginPath, json({{"status", 200}, {"body", R"({"code": 45001, "msg": "no"})"}}));
    Zdesk client;
    signInAutomaticallyFromNowOn(client);
    EXPECT_THAT(client.answerMessageBox(), HasSubstr("refused the sign-in"));
    expectLoginPageAgain(client);
    EXPECT_EQ(m_service.requests(kLoginPath).size(), 1U);
}

TEST_F(SignIn, AnAnswerThatCannotBeReadIsToldSoAndThePageOfferedAgain) {
    // With a count of 1 the fault is spent on the first attempt, so the sign-in at the end
    // succeeds without clearing it.
    m_service.fault(kLoginPath, json({{"status", 200}, {"body", "<html>"}, {"count", 1}}));
    Zdesk client;
    client.submitLoginPage(demo::kUsername, demo::kPassword);
    EXPECT_EQ(client.answerMessageBox(), "The answer to the sign-in could not be read. Please try again.");
    expectLoginPageAgain(client);
    client.signIn();
}

TEST_F(SignIn, APageAnswerWithoutTheAccountIsToldSoAndThePageShownAgainKeepsItsTimeLimit) {
    Zdesk client;
    // The first page has to be loaded before the stall is set, or it would never appear itself.
    client.waitForElement("#submit");
    // The page shown again never loads, and must say so in the end.
    m_service.fault("/pc/login", json({{"stall", true}}));
    // Calls the page's own callback with an object that lacks the account, skipping the form. The
    // client must reject it before asking the service, hence no request on the login path.
    client.evaluate("QtBridge_LoginResultCallBack(JSON.stringify({remember: true}))");
    EXPECT_EQ(client.answerMessageBox(), "The answer to the sign-in could not be read. Please try again.");
    EXPECT_THAT(client.answerMessageBox(), HasSubstr("Load login window failed"));
    EXPECT_TRUE(m_service.requests(kLoginPath).empty());
    m_service.clearFaults();
    EXPECT_EQ(client.quit(), 0);
}

TEST_F(SignIn, AServiceThatFailsIsNotCalledUnreachable) {
    m_service.fault(kLoginPath, json({{"status", 500}, {"body", "down"}}));
    Zdesk client;
    client.submitLoginPage(demo::kUsername, demo::kPassword);
    EXPECT_EQ(client.answerMessageBox(), "The service failed to sign you in. Please try again later.");
    expectLoginPageAgain(client);
}

// Spoils one file per case and expects its name in the message twice: at start, and again when the
// user asks to log in. The files are those the client really reads, so copies are taken first and
// put back after each case.
TEST_F(SignIn, WantingConfigurationIsNamedAtEachAttempt) {
    const std::filesystem::path config = zr::configFolder();
    const std::filesystem::path certificate = config.parent_path() / "bundle/certificate.crt";
    const auto keep = [](const std::filesystem::path& file) {
        const std::filesystem::path kept = scratchFile(file.filename().string());
        copy_file(file, kept);
        return kept;
    };
    // The copies are made while this array is initialised, before a case has touched anything.
    const std::pair<std::filesystem::path, std::filesystem::path> originals[] = {
        {config / "host_config.json", keep(config / "host_config.json")},
        {config / "keys.json", keep(config / "keys.json")},
        {certificate, keep(certificate)},
    };
    const auto restore = [&] {
        for (const auto& [file, kept] : originals)
            copy_file(kept, file, std::filesystem::copy_options::overwrite_existing);
    };
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* named;
    };
    const Case cases[] = {
        {"no host table", [&] { remove(config / "host_config.json"); }, "config/host_config.json"},
        {"a partial host table",
         [&] { zr::writeFile(config / "host_config.json", R"({"HostPro": ")" + m_service.url() + R"(/"})"); },
         "config/host_config.json"},
        {"no keys", [&] { remove(config / "keys.json"); }, "config/keys.json"},
        {"no certificate", [&] { remove(certificate); }, "bundle/certificate.crt"},
    };
    for (const Case& spoilt : cases) {
        SCOPED_TRACE(spoilt.what);
        spoilt.spoil();
        Zdesk client;
        EXPECT_THAT(client.answerMessageBox(), HasSubstr(spoilt.named));
        client.click("pBtn_PleaseLogin");
        EXPECT_THAT(client.answerMessageBox(), HasSubstr(spoilt.named));
        EXPECT_EQ(client.quit(), 0);
        restore();
    }
}

TEST_F(SignIn, AnExpiredLoginGivesOneMessageForAllItsRequests) {
    // The store list, the follow groups and the polling plans are all asked for right after the sign-in.
    Zdesk client;
    // The expired answers are set after the page is there and before the sign-in, so that the
    // sign-in itself succeeds and the requests following it fail. One message is answered; the
    // page check then finds no other box open.
    client.waitForElement("#submit");
    for (const char* path : {"/app/v1/store/list", "/v1/sg/*", "/v1/poll/*"})
        m_service.fault(path, json({{"status", 200}, {"body", R"({"code": 45003, "msg": "expired"})"}}));
    client.submitLoginPage(demo::kUsername, demo::kPassword);
    EXPECT_THAT(client.answerMessageBox(), HasSubstr("Please log in again"));
    expectLoginPageAgain(client);

    m_service.clearFaults();
    client.signIn();
}

TEST_F(SignIn, ASignInThatTheServiceForgetsEndsInAMessageAndCanBeMadeAgain) {
    // The machine stays online while the service restarts. Without a route the client would take the restart for the
    // internet gone, if its time call came then, and leave the sign-in page for when the user asks for it.
    const Online online;
    // Created after the route and so destroyed before it, which keeps the machine online for the
    // client's whole life.
    Zdesk client;
    client.signIn();
    const std::string camera = demo::cameraId(1);
    client.openCamera(m_service.device(camera)["name"].asString());
    // The restart must hit a running stream, so this waits until the service counts at least one
    // for the camera.
    ASSERT_TRUE(waitUntil([&] { return m_service.control("camera", json({{"id", camera}}))["streams"].asInt() > 0; }));
    // It comes back knowing no sign-in, with new secrets and tokens: the tile's relay lookups are the only requests.
    m_service.restart();
    EXPECT_THAT(client.answerMessageBox(), HasSubstr("Please log in again"));
    expectLoginPageAgain(client);
    client.signIn();
    EXPECT_EQ(client.waitFor("lab_Account").text, demo::kUsername);
    EXPECT_EQ(client.quit(), 0);
}

TEST_F(SignIn, AKickOutEndsTheSignInWithItsReason) {
    // K1: signed in elsewhere. K2: the password has changed, which the user knows already.
    for (const auto& [code, message] : {std::pair{"K1", "Account is logged in on other devices"}, {"K2", ""}}) {
        Zdesk client;
        client.signIn();
        // A request that the service answers after the kick finds the sign-in expired, and says so first. The last
        // of the sign-in's requests fill in the followed cameras and the tour plans.
        for (const auto& [page, view, lastRows] :
             {std::tuple{"pBtn_Follow", "treeView_Follow", std::vector<std::string>{"Landlord's yard"}},
              {"pBtn_PollingTask", "treeView_PollingTask", {"Counter", "Quayside deck"}}}) {
            client.click(page);
            for (const std::string& row : lastRows)
                client.waitForRow(view, row);
        }
        m_service.control("kick-out", json({{"code", code}}));
        if (*message) {
            EXPECT_EQ(client.answerMessageBox(), message);
        }
        expectLoginPageAgain(client);
        client.invoke("Zerano", "close");
        EXPECT_EQ(client.process().wait(), 0);
    }
}

TEST_F(SignIn, ASilentServiceStillGivesAWindowThatSaysSoAndCloses) {
    // The pattern covers all paths, so no request is answered. The window must still appear,
    // explain itself and close with status 0.
    m_service.fault("*", json({{"stall", true}}));
    Zdesk client;
    EXPECT_THAT(client.waitFor("ZrTip lab_Desc").text, HasSubstr("network"));
    client.keepScreenshot("silent-service");
    client.invoke("Zerano", "close");
    EXPECT_EQ(client.process().wait(), 0);
}

TEST_F(SignIn, AMovedClientWithoutItsBrowserEngineSaysSo) {
    const std::filesystem::path folder = scratchFile("-bin");
    create_directory(folder);
    for (const std::filesystem::path& file : std::filesystem::directory_iterator(zr::GetModuleFolder())) {
        // The program and libZrHost.so are copied because a link can be resolved back to the
        // original folder, where libPageHost.so still lies. That library is left out, and
        // everything else is linked.
        if (file.filename() == "Zdesk" || file.filename() == "libZrHost.so")
            copy(file, folder);
        else if (file.filename() != "libPageHost.so")
            create_symlink(file, folder / file.filename());
    }
    Zdesk client({.program = folder / "Zdesk"});
    EXPECT_THAT(client.answerMessageBox(), HasSubstr("could not be loaded"));
    EXPECT_EQ(client.quit(), 0);
}

TEST_F(SignIn, ASecondClientLeavesAtOnce) {
    Zdesk first;
    // The first client must be up before the second starts, or it would be unclear which of them
    // came second.
    first.waitFor("WgtPageFrame");
    Zdesk second;
    EXPECT_EQ(second.process().wait(), 0);
    EXPECT_TRUE(first.process().running());
}

} // namespace
