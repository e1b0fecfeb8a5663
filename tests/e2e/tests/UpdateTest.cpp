#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "tests/e2e/client/Zdesk.h"
#include "tests/support/Environment.h"

#include <gmock/gmock.h>

namespace {

using namespace test;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr auto kCheckPath = "/auto-update/checkCompatibility";

class Update : public testing::Test {
protected:
    void SetUp() override {
        // The desktop's handler, which keeps what it was given, and where. It gets a file URL, with the path
        // percent-encoded.
        const std::filesystem::path handler = plainFolder() / "xdg-open";
        ASSERT_TRUE(zr::writeFile(handler, "#!/usr/bin/env python3\n"
                                           "import os, shutil, sys, urllib.parse\n"
                                           "path = urllib.parse.unquote(urllib.parse.urlparse(sys.argv[1]).path)\n"
                                           "shutil.copyfile(path, os.environ['ZDESK_OPENED'])\n"
                                           "open(os.environ['ZDESK_OPENED'] + '.path', 'w').write(path)\n"));
        permissions(handler, std::filesystem::perms::owner_all);
        // The script's folder comes first in the search path, and the second variable tells the
        // script where to leave its copy.
        m_options.environment = {"PATH=" + plainFolder().string() + ":" + std::getenv("PATH"),
                                 "ZDESK_OPENED=" + m_opened.string()};
    }

    /// Returns the path from which the service serves the installer.
    std::string offer(const char* version) {
        const Json::Value offered = m_service.control(
            "offer-update",
            json({{"version", version}, {"notes", "Faster start.\nSharper video."}, {"installer", m_installer}}));
        return offered["url"].asString().substr(m_service.url().size());
    }

    StandIn m_service{{"--cameras", "1"}};
    // Large enough to be compared as a whole file, so a truncated copy does not pass for the
    // installer.
    const std::string m_installer = std::string(300'000, 'z');
    const std::filesystem::path m_opened = scratchFile(".opened");
    Zdesk::Options m_options;
};

TEST_F(Update, ANewerVersionDownloadsAtStartAndOpensOnlyWhenConfirmed) {
    offer("1.1001.0.0");
    Zdesk client(m_options);
    // Cancelling here proves that a finished download does not open by itself; the file check
    // below depends on that answer.
    EXPECT_THAT(client.answerMessageBox("pBtn_Cancel"), HasSubstr("downloaded complete"));
    EXPECT_EQ(client.property("pBarUpdate", "value"), 100);
    EXPECT_EQ(client.waitFor("labUpdateStatus").text, "Find new version: 1.1001.0.0");
    client.keepScreenshot("update-offer");
    EXPECT_THAT(client.blemishes(), IsEmpty());
    EXPECT_FALSE(exists(m_opened));

    client.click("pBtnUpdate");
    client.answerMessageBox();
    // The script may still be copying, so this waits for the full content and not just for the
    // file to exist.
    EXPECT_TRUE(waitUntil([&] { return zr::readFile(m_opened) == m_installer; }));
    // The installer may still be starting when the user asks again.
    const std::string opened = zr::readFile(m_opened.string() + ".path").value_or("");
    client.click("pBtnUpdate");
    EXPECT_THAT(client.answerMessageBox("pBtn_Cancel"), HasSubstr("downloaded complete"));
    // Asking again must leave the file already handed to the desktop whole, as another program may
    // be reading it.
    EXPECT_EQ(zr::readFile(opened), m_installer);
    client.click("wgtUpdateDetail pBtnCancel");
    client.waitForElement("#submit");
}

TEST_F(Update, AnInstallerThatTheDesktopCannotOpenIsNamedToStartByHand) {
    // This handler fails, and leaves a mark that it ran. Written anew, it must be made a program again, or the client
    // finds the machine's own opener further down the path.
    const std::filesystem::path handler = plainFolder() / "xdg-open";
    ASSERT_TRUE(zr::writeFile(handler, "#!/bin/sh\n: >\"$ZDESK_OPENED\"\nexit 4\n"));
    permissions(handler, std::filesystem::perms::owner_all);
    offer("1.1001.0.0");
    Zdesk client(m_options);
    EXPECT_THAT(client.answerMessageBox(), HasSubstr("downloaded complete"));
    const std::string said = client.answerMessageBox();
    const std::string before = "The installer could not be opened: ";
    // Stops the test if the text differs, since the next line takes everything after this prefix
    // as a file path.
    ASSERT_THAT(said, testing::StartsWith(before));
    EXPECT_EQ(zr::readFile(said.substr(before.size())), m_installer);
    EXPECT_TRUE(exists(m_opened));
}

TEST_F(Update, ACancelledOrSpoiltDownloadOpensNothing) {
    const std::string installer = offer("2.0.0.0");
    // The stall holds the download open, so that the progress view stays up long enough to be
    // looked at and closed.
    m_service.fault(installer, json({{"stall", true}}));
    Zdesk client(m_options);
    client.waitUntilReachable("pBarUpdate");
    client.keepScreenshot("update-progress");
    const auto dimmedTitleBar = [&] { return client.picture("WgtTitleBar lab_Title").at(300, 5); };
    // The title bar's colour is polled until it is within 3 of the expected grey, because the
    // first picture may be taken before the dimming shows.
    EXPECT_TRUE(waitUntil([&] { return distance(dimmedTitleBar(), {133, 133, 133}) < 3; }));
    client.click("wgtUpdateProgress pBtnClose");
    client.waitUntilReachable("pBtnUpdate");

    for (const Json::Value& fault : {json({{"status", 404}, {"body", "no such file"}}), json({{"cut", true}})}) {
        // The previous fault is removed first, so each round meets just one: a missing file, then
        // a transfer cut off midway.
        m_service.clearFaults();
        m_service.fault(installer, fault);
        client.click("pBtnUpdate");
        EXPECT_THAT(client.answerMessageBox(),
                    testing::AnyOf(HasSubstr("Failed to download"), HasSubstr("network is abnormal")));
    }
    EXPECT_FALSE(exists(m_opened));
}

TEST_F(Update, AnInstallerFromAnUnverifiedPeerIsRefused) {
    // The service's certificate names its address, and no other name for this machine.
    const std::string installer = offer("2.0.0.0");
    const std::string port = m_service.url().substr(m_service.url().rfind(':'));
    // The first origin reaches the service under a name its certificate lacks; the second uses
    // plain HTTP, which shows no certificate at all.
    for (const std::string origin : {"https://other.localhost", "http://127.0.0.1"}) {
        m_service.clearFaults();
        const Json::Value reply = json({{"version", "2.0.0.0"}, {"updatetype", 1}, {"url", origin + port + installer}});
        m_service.fault(kCheckPath, json({{"status", 200}, {"body", reply.toStyledString()}}));
        Zdesk client(m_options);
        EXPECT_EQ(client.answerMessageBox(), "Failed to download installation package.");
    }
    // Being refused is not enough: the installer must not even have been requested, from either
    // origin.
    EXPECT_TRUE(m_service.requests(installer).empty());
}

TEST_F(Update, AnOlderVersionLeadsStraightToTheSignInPage) {
    const std::string installer = offer("1.0.4.0");
    Zdesk client(m_options);
    client.waitForElement("#submit");
    // The page appears without a download having been tried, so the offer was dismissed on its
    // version alone.
    EXPECT_TRUE(m_service.requests(installer).empty());
    EXPECT_THAT(m_service.requests(kCheckPath)[0]["body"].asString(), HasSubstr("cn.pellux.smb.zdesk"));
}

} // namespace
