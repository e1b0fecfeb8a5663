#include "src/net/http/HttpClient.h"
#include "CloudTest.h"
#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "base/Json.h"
#include "base/Text.h"
#include "tests/support/Environment.h"

#include <future>

using namespace std::chrono_literals;
using namespace test;
using namespace testing;
using zr::HttpClient;

namespace {

constexpr char kTimePath[] = "/orbet/service/support/getUtcTime";
constexpr int kPeerNotVerified = 60;

class Http : public CloudTest {
protected:
    Http() {
        create_directory(folder);
        zr::writeFile(file, "old");
    }

    void expectOnlyTheOldFile() const {
        EXPECT_EQ(zr::readFile(file), "old");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    }

    void expectRefused(const std::string& host) {
        std::string reply;
        EXPECT_EQ(HttpClient::Post(host, kTimePath, "", reply), REST_ERR_TRANSPORT);
        EXPECT_THAT(clientLog(), HasSubstr("Curl Send Request Fail, errCode:[60]"));
        const std::string address = zr::replaceAll(url, standIn.url(), host);
        EXPECT_EQ(zr::DownloadFile(address, file, {}), kPeerNotVerified);
        EXPECT_FALSE(zr::HttpGet(address, file));
        EXPECT_EQ(standIn.requests().size(), 0U);
        expectOnlyTheOldFile();
    }

    const std::string installer = std::string(300000, 'x');
    const std::string url = standIn.control("offer-update", json({{"installer", installer}}))["url"].asString();
    const std::filesystem::path folder = scratchFolder() / "下载";
    const std::filesystem::path file = folder / "setup";
};

} // namespace

TEST_F(Http, RefusesAnUnknownAuthority) {
    // Another stand-in puts its own authority, of the same name, into the bundle.
    const StandIn other;
    expectRefused(standIn.url());
}

TEST_F(Http, RefusesAWrongHostName) {
    expectRefused(zr::replaceAll(standIn.url(), "127.0.0.1", "other.localhost"));
}

TEST_F(Http, ACutReplyLeavesNothingInTheNextAttempt) {
    standIn.fault(kTimePath, json({{"cut", true}, {"count", 2}}));
    std::string reply;
    ASSERT_EQ(HttpClient::Post(standIn.url(), kTimePath, "", reply), 0);
    EXPECT_TRUE(zr::parseJsonObject(reply).isMember("utc")) << reply;
    EXPECT_EQ(standIn.requests().size(), 3U);
}

TEST_F(Http, ADownloadReplacesTheFileAndReportsProgress) {
    std::pair<double, double> last;
    ASSERT_EQ(zr::DownloadFile(url, file, [&](double total, double received) { last = {total, received}; }), 0);
    EXPECT_TRUE(zr::readFile(file) == installer);
    EXPECT_THAT(last, Pair(installer.size(), installer.size()));

    zr::StopDownload();
    EXPECT_TRUE(zr::HttpGet(url, folder / "second")) << "a late stop reaches no other transfer";
    EXPECT_TRUE(zr::readFile(folder / "second") == installer);
}

TEST_F(Http, AFailedDownloadKeepsTheOldFile) {
    HttpClient::SetTimeouts({.stall = 1s});
    for (const Json::Value& fault :
         {json({{"status", 404}, {"body", "no"}}), json({{"status", 302}, {"body", "moved"}}), json({{"cut", true}}),
          json({{"stall", true}})}) {
        SCOPED_TRACE(zr::toCompactJson(fault));
        standIn.fault("*", fault);
        EXPECT_NE(zr::DownloadFile(url, file, {}), 0);
        EXPECT_FALSE(zr::HttpGet(url, file));
        expectOnlyTheOldFile();
        standIn.clearFaults();
    }
    EXPECT_NE(zr::DownloadFile(url, folder / "missing/setup", {}), 0);
    EXPECT_FALSE(zr::HttpGet("file://" + (zr::configFolder() / "keys.json").string(), file));
    expectOnlyTheOldFile();
}

TEST_F(Http, StopCancelsTheRunningDownload) {
    const auto stopWhenBegun = [](double, double received) {
        if (received > 0)
            zr::StopDownload();
    };
    EXPECT_EQ(zr::DownloadFile(url, file, stopWhenBegun), zr::kDownloadCancelled);
    expectOnlyTheOldFile();
}

TEST_F(Http, ALargeFileHoldsUpNoSmallOne) {
    standIn.fault("*", json({{"stall", true}, {"count", 1}}));
    auto large = std::async(std::launch::async, [&] { return zr::HttpGetLarge(url, file); });
    ASSERT_TRUE(waitUntil([&] { return standIn.requests().size() == 1; }));
    auto small = std::async(std::launch::async, [&] { return zr::HttpGet(url, folder / "small"); });
    EXPECT_TRUE(waitUntil([&] { return small.wait_for(0s) == std::future_status::ready; }))
        << "the small one waits while the large one hangs";
    standIn.clearFaults();
    EXPECT_TRUE(small.get());
    EXPECT_TRUE(large.get());
    EXPECT_TRUE(zr::readFile(file) == installer);
}

TEST_F(Http, AbortEndsHangingAndLaterTransfers) {
    HttpClient::SetTimeouts({.connect = 1h, .post = 1h, .stall = 1h});
    standIn.fault("*", json({{"stall", true}}));
    auto post = std::async(std::launch::async, [&] { return signIn(); });
    auto get = std::async(std::launch::async, [&] { return zr::HttpGet(url, file); });
    EXPECT_TRUE(waitUntil([&] { return standIn.requests().size() == 2; }));

    HttpClient::AbortAll();
    EXPECT_EQ(post.get(), REST_ERR_TRANSPORT);
    EXPECT_FALSE(get.get());
    EXPECT_EQ(signIn(), REST_ERR_TRANSPORT);
    EXPECT_EQ(standIn.requests().size(), 2U);
}
