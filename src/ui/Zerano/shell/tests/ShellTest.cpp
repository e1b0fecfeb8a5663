#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "src/ui/Zerano/shell/DownloadName.h"
#include "src/ui/Zerano/shell/LogLevels.h"
#include "src/ui/Zerano/shell/StopSignals.h"
#include "src/ui/Zerano/shell/update/UpdateOffer.h"

#include "tests/support/Wait.h"

#include <QCoreApplication>

#include <csignal>
#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(LogLevels, KeepTheirDefaultsFromTheFirstBadKeyOn) {
    const std::pair<const char*, std::array<int, 3>> cases[] = {
        {"not JSON", {0, 0, 2}},
        {R"({"ZdeskClientLevel": 0, "FlowRelayLevel": null})", {0, 0, 0}},
        {R"({"ZdeskClientLevel": 4, "FlowRelayLevel": "3", "PlayerLevel": 1})", {1, 0, 2}},
    };
    for (const auto& [text, expected] : cases) {
        ASSERT_TRUE(zr::writeFile(zr::configFolder() / "log_config.json", text));
        const LogLevels levels = LogLevels::load();
        EXPECT_EQ((std::array{levels.player, levels.flowRelay, levels.client}), expected) << text;
    }
}

TEST(Update, VersionsCompareByTheirFirstThreePartsInOrder) {
    for (const char* version : {"2.0.0.0", "1.1001.0.0", "1.1000.4.0"})
        EXPECT_TRUE(IsNewerThanClient(version)) << version;
    for (const char* version : {"1.0.4.0", "0.2000.9.0", "1.1000.3.99", "2.0.0", "2.0.0.0.0", "x.y.z.w", ""})
        EXPECT_FALSE(IsNewerThanClient(version)) << version;
}

TEST(DownloadName, NeverLeavesTheChosenFolder) {
    const std::array<const char*, 3> cases[] = {
        {"https://host/a/report.csv?token=a/b", "", "report.csv"},
        {"https://host/a/..%2F..%2Fx", "", "x"},
        {"https://host/a/", "", ""},
        {"https://host/a", "../../.profile", ".profile"},
        {"https://host/a", "..\\x.txt", "x.txt"},
        {"https://host/a", "..", ""},
        {"https://host/a", "b/.", ""},
    };
    for (const auto& [url, suggested, expected] : cases)
        EXPECT_EQ(DownloadName(url, suggested).toStdString(), expected) << url << ' ' << suggested;
}

TEST(StopSignals, TheDesktopsRequestsToStopAreTakenOnTheEventLoop) {
    for (const int number : {SIGTERM, SIGHUP}) {
        // Not as inherited: under nohup SIGHUP comes ignored, and stays so.
        ASSERT_NE(signal(number, SIG_DFL), SIG_ERR);
        int left = 0;
        const StopSignals stopSignals([&] { ++left; });
        ASSERT_EQ(raise(number), 0);
        EXPECT_EQ(left, 0) << "not in the handler";
        EXPECT_TRUE(test::waitUntil([&] { return left == 1; })) << sigabbrev_np(number);
    }
}

void someonesHandler(int) {}

TEST(StopSignals, LeaveASignalThatWasIgnoredAloneAndPutBackWhatWasThere) {
    for (const int number : {SIGTERM, SIGHUP}) {
        // SIG_IGN as under nohup, which the client inherits.
        for (const sighandler_t before : {SIG_IGN, &someonesHandler}) {
            ASSERT_NE(signal(number, before), SIG_ERR);
            {
                int left = 0;
                const StopSignals stopSignals([&] { ++left; });
                ASSERT_EQ(raise(number), 0);
                if (before == SIG_IGN) {
                    // A handler would have written to the socket before raise returned.
                    QCoreApplication::processEvents();
                    EXPECT_EQ(left, 0) << sigabbrev_np(number);
                } else {
                    EXPECT_TRUE(test::waitUntil([&] { return left == 1; })) << sigabbrev_np(number);
                }
            }
            EXPECT_EQ(signal(number, SIG_DFL), before) << sigabbrev_np(number);
        }
    }
}

} // namespace
