#include "CloudTest.h"
#include "base/Files.h"
#include "base/Json.h"
#include "src/common/ZrClientUtil/Cipher.h"
#include "src/net/UserSession.h"
#include "src/net/forms/PostForm.h"
#include "src/net/http/HttpClient.h"
#include "src/proto/api/EsdApi.pb.h"
#include "src/proto/api/LookupApi.pb.h"
#include "tests/support/Environment.h"
#include "tests/support/Wait.h"

#include <algorithm>
#include <functional>
#include <future>
#include <thread>

using namespace iot::api;
using namespace std::chrono_literals;
using namespace test;
using namespace testing;

namespace {

constexpr char kLoginPath[] = "/app/v1/user/login";

class SignIn : public CloudTest {
protected:
    // An ordinary request signed with the credentials of the current sign-in, so a status of 0
    // shows that the service still accepts them.
    int askForCamera() {
        GetDeviceInfoReq request;
        request.set_deviceid(camera);
        GetDeviceInfoResp response;
        return rest.GetDeviceInfo(request, response);
    }
};

} // namespace

TEST(Facade, NeedsAWholeHostTable) {
    CRestApi rest;
    const auto file = scratchFile(".json");
    // Nothing has been written to the scratch path yet, so reading it fails before any parsing.
    EXPECT_EQ(rest.Init("id", "secret", file), REST_ERR_HOST_FILE_READ);

    // The closing brace is left off so that each ending below completes the table differently:
    // HostPro absent, HostPro as a number, and HostPro present but the object never closed.
    const std::string nine = R"({"StgFlag":true,"HostEsd":"","HostUpdate":"","HostStun":"","HostKqsmb":"","HostAds":"",
        "HostApi":"","HostCaas":"","HostFile":"","HostGbApi":"")";
    for (const char* end : {"}", R"(,"HostPro":1})", R"(,"HostPro":"")"}) {
        zr::writeFile(file, nine + end);
        EXPECT_EQ(rest.Init("id", "secret", file), REST_ERR_HOST_FILE_PARSE) << end;
    }
    GetClientConfigResp config;
    // The failed attempts must leave the facade uninitialised: calls report that as a status,
    // while a getter returns an empty string.
    EXPECT_EQ(rest.GetClientConfig(config), REST_ERR_NOT_INITIALIZED);
    EXPECT_EQ(rest.GetVirtualToken(), "");

    // The escapes are in an ordinary literal, so a real line break and tab end up inside the JSON
    // string. Strict JSON forbids them there, yet the table must load.
    zr::writeFile(file, nine + ",\"HostPro\":\"split\n\ttext\"}");
    EXPECT_EQ(rest.Init("id", "secret", file), 0);
    // Once initialised, a further Init succeeds even with a path that names no table.
    EXPECT_EQ(rest.Init("id", "secret", "missing"), 0);
}

TEST_F(SignIn, AFailureChangesNothing) {
    ASSERT_EQ(signIn(), 0);
    const std::string token = rest.GetToken();
    EXPECT_EQ(signIn(demo::kUsername, "wrong"), 45001);

    // A code in the body wins over the HTTP status: 500 with code 10005 gives 10005, but 500 with
    // only a message gives REST_ERR_SERVICE_FAILED. Without an HTTP error, a reply that is not
    // JSON, has no data or carries an undecipherable secert is a parse error. "AAAA" is Base64 for
    // three bytes, less than one AES block.
    const std::pair<Json::Value, int> cases[] = {
        {json({{"status", 500}, {"body", R"({"message":"down"})"}}), REST_ERR_SERVICE_FAILED},
        {json({{"status", 502}, {"body", "<html>"}}), REST_ERR_SERVICE_FAILED},
        {json({{"status", 500}, {"body", R"({"code":10005})"}}), 10005},
        {json({{"body", "<html>"}}), REST_ERR_PARSE},
        {json({{"body", R"({"code":200})"}}), REST_ERR_PARSE},
        {json({{"body", R"({"data":{"productKey":"k","token":"t","secert":"AAAA"}})"}}), REST_ERR_PARSE},
        {json({{"cut", true}}), REST_ERR_TRANSPORT},
    };
    for (const auto& [fault, status] : cases) {
        SCOPED_TRACE(zr::toCompactJson(fault));
        standIn.fault(kLoginPath, fault);
        EXPECT_EQ(signIn(), status);
        standIn.clearFaults();
        // The earlier token must still be there and its secret must still sign, so a failed
        // attempt may not replace even part of the credentials.
        EXPECT_EQ(rest.GetToken(), token);
        EXPECT_EQ(askForCamera(), 0);
    }
}

TEST_F(SignIn, AStalledServiceIsGivenUpAfterThreeAttempts) {
    standIn.fault(kLoginPath, json({{"stall", true}}));
    // Shortened so that three stalled attempts take about 0.9 seconds in all.
    zr::HttpClient::SetTimeouts({.post = 300ms});
    EXPECT_EQ(signIn(), REST_ERR_TRANSPORT);
    // Retry number 2 must appear in the log and number 3 must not, which bounds the attempts at
    // three.
    EXPECT_THAT(clientLog(), AllOf(HasSubstr("errCode:[28],retry time:[2]"), Not(HasSubstr("retry time:[3]"))));
    EXPECT_EQ(rest.GetToken(), "");
}

TEST_F(SignIn, IsAlwaysSignedWithTheApplicationsCredentials) {
    standIn.control("account", json({{"username", "sam"}, {"password", "pw"}}));
    ASSERT_EQ(signIn("sam", "pw"), 0);
    // Signs in again while sam's credentials are in force. The login must still go out under the
    // application's key, whereas the ordinary request after it uses the account's product key.
    ASSERT_EQ(signIn(), 0);
    EXPECT_EQ(lastRequest()["form"]["client_id"], "zdesk-desktop");
    EXPECT_EQ(askForCamera(), 0);
    EXPECT_EQ(lastRequest()["form"]["client_id"], rest.GetProductKey());

    // A service that forgets its sign-ins gives the accounts new secrets, so that the last one's no longer signs.
    standIn.restart();
    ASSERT_EQ(signIn(), 0);
    EXPECT_EQ(lastRequest()["form"]["client_id"], "zdesk-desktop");
    EXPECT_EQ(askForCamera(), 0);
}

TEST_F(SignIn, RequestsNeverMixTwoSignIns) {
    standIn.control("account", json({{"username", "sam"}, {"password", "pw"}}));
    // Gives the asking threads credentials to start with, whichever thread runs first.
    ASSERT_EQ(signIn(), 0);
    const auto repeat = [](std::function<void()> action) {
        // The action is captured by copy because the parameter is gone once repeat returns. The
        // jthread joins on destruction, so leaving the test body waits for all the rounds before
        // the fixture is torn down.
        return std::jthread([action] {
            for (int round = 0; round < 25; ++round)
                action();
        });
    };
    // The stand-in refuses a request whose client id, secret, token and user id are not of one account.
    const std::jthread threads[] = {
        repeat([&] { EXPECT_EQ(signIn(), 0); }),
        repeat([&] { EXPECT_EQ(signIn("sam", "pw"), 0); }),
        repeat([&] { EXPECT_EQ(askForCamera(), 0); }),
        repeat([&] { EXPECT_EQ(askForCamera(), 0); }),
        repeat([&] {
            AssignRelayIpReq request;
            AssignRelayIpResp response;
            EXPECT_EQ(rest.AssignRelayIp(request, response), 0);
            // The returned status is 0 even if the service complains in failmsg, so a mixed-up
            // signature would show only here.
            EXPECT_NE(response.failmsg(), "wrong signature");
            // Touches the session's own store while other threads replace the sign-in, so these
            // reads and writes overlap with theirs.
            SetDeviceName(camera, rest.GetVirtualUserName());
            EXPECT_THAT(zr::GetDecryptedCredentials().userToken, Not(IsEmpty()));
        }),
    };
}

TEST_F(SignIn, ACallOnItsWayWhenTheSignInEndsBringsNothingBack) {
    ASSERT_EQ(signIn(), 0);
    // The requests already made are counted first, so that the wait below sees exactly the two new
    // ones arrive.
    const size_t asked = standIn.requests().size();
    standIn.fault("*", json({{"stall", true}}));
    auto camera = std::async(std::launch::async, [&] {
        GetDeviceInfoReq request;
        // Needs this->, since the plain name already means the future being initialised here and
        // hides the fixture's member.
        request.set_deviceid(this->camera);
        GetDeviceInfoResp response;
        const int status = rest.GetDeviceInfo(request, response);
        // A size of 0 shows that the dropped reply left nothing in the response.
        return std::pair(status, response.ByteSizeLong());
    });
    // The time belongs to no sign-in.
    auto time = std::async(std::launch::async, [&] {
        GetUtcTimeResp response;
        return rest.GetUtcTime(response);
    });
    ASSERT_TRUE(waitUntil([&] { return standIn.requests().size() == asked + 2; }));
    // The sign-in must end while both replies are still held back. Clearing the faults first could
    // let them be answered within it.
    rest.EndSignIn();
    standIn.clearFaults();

    EXPECT_EQ(camera.get(), std::pair(REST_ERR_SIGN_IN_ENDED, size_t{0}));
    EXPECT_EQ(time.get(), 0);
    // The ret:0 shows that the call itself had succeeded and was dropped only because its sign-in
    // was over.
    EXPECT_THAT(clientLog(), HasSubstr("GetDeviceInfo answered after its sign-in ended, dropped,ret:0"));
    // The clients still hold the ended sign-in's credentials: what is asked before the next is not sent.
    const size_t answered = standIn.requests().size();
    EXPECT_EQ(askForCamera(), REST_ERR_SIGN_IN_ENDED);
    EXPECT_EQ(standIn.requests().size(), answered);
    ASSERT_EQ(signIn(), 0);
    EXPECT_EQ(askForCamera(), 0);
}

TEST_F(SignIn, AnEndedSignInThatIsToldLateItHasExpiredReportsItNotToTheNext) {
    // The two services tell of an expired sign-in differently, one in code and the other in
    // failflag. The second call also takes its reply as raw text instead of a message.
    const struct {
        const char* path;
        const char* reply;
        std::function<int()> ask;
    } calls[] = {
        {"/v1/sg/get/deviceInfo", R"({"code":45003})", [&] { return askForCamera(); }},
        {"/lookup/sigV2/assignRelayIp", R"({"failflag":45003})",
         [&] {
             AssignRelayIpReq request;
             std::string reply;
             return rest.AssignRelayIp(request, reply);
         }},
    };
    const auto expiries = [&] { return std::ranges::count(reportedCodes(), webApiStatus(kServiceCodeLoginExpired)); };
    for (const auto& [path, reply, ask] : calls) {
        SCOPED_TRACE(path);
        ASSERT_EQ(signIn(), 0);
        const auto before = expiries();
        standIn.fault(path, json({{"stall", true}, {"body", reply}}));
        auto late = std::async(std::launch::async, ask);
        // Each path is first asked in its own round, so a non-empty list means that the held call
        // has reached the service.
        ASSERT_TRUE(waitUntil([&] { return !standIn.requests(path).empty(); }));
        rest.EndSignIn();
        // The next sign-in is in place before the late reply is released, so a wrongly reported
        // expiry would hit the new one.
        ASSERT_EQ(signIn(), 0);
        standIn.clearFaults();

        EXPECT_EQ(late.get(), REST_ERR_SIGN_IN_ENDED);
        EXPECT_EQ(expiries(), before) << "the next sign-in would be ended with it";
        // Its own expiry still reaches the hook.
        standIn.fault(path, json({{"body", reply}, {"count", 1}}));
        ask();
        EXPECT_EQ(expiries(), before + 1);
        standIn.clearFaults();
    }
}

TEST_F(SignIn, TheLogHoldsNoSecret) {
    ASSERT_EQ(signIn(), 0);
    askForCamera();
    // The text after the last '=' is the signature, which is checked below as a secret of its own.
    const std::string query = zr::BuildPostArgumentMD5V1({{"t", tokenOf(camera)}}, "s", "secret");
    zr::HttpGet(standIn.url() + "/picture?" + query, scratchFile(".jpg"));
    // The parser's complaint would quote the text around the fault.
    answerNext(R"({"data":{"name":"hunter2"!)");
    signIn();
    // This reply is well-formed JSON, so a complaint about it has to come from turning it into the
    // message, not from the JSON parser.
    answerNext(R"({"data":{"status":"hunter2"}})");
    signIn();

    const std::string log = clientLog();
    // Proves first that the calls and the failure were logged; otherwise an empty log would pass
    // the checks below.
    EXPECT_THAT(log, AllOf(HasSubstr("Post path:app/v1/user/login,status:200"), HasSubstr("GET /picture HTTP"),
                           HasSubstr("JsonStringToMessage")));
    // Each string contains the empty string, so a getter that returned nothing would fail here too
    // instead of passing unnoticed.
    for (const std::string& secret : {std::string(demo::kPassword), std::string("hunter2"), rest.GetToken(),
                                      rest.GetSessionId(), rest.GetVirtualToken(), rest.GetVirtualPassword(),
                                      zr::GetDecryptedProductSecret(), query.substr(query.rfind('=') + 1)})
        EXPECT_THAT(log, Not(HasSubstr(secret)));
}

TEST(Session, FilesEachSecretUnderItsProductKey) {
    // Kept before the account's credentials are set, to compare with the secret looked up
    // afterwards.
    const std::string applicationSecret = zr::GetDecryptedProductSecret();
    EXPECT_EQ(zr::GetDecryptedProductKey(), "zdesk-desktop");
    EXPECT_THAT(zr::GetSecretByProductKey("zdesk-camera"), AllOf(Not(IsEmpty()), Ne(applicationSecret)));
    EXPECT_EQ(zr::GetSecretByProductKey("account"), "");

    // The setters take the values already enciphered, while the lookup below returns them in plain
    // text.
    SetProductKey(zr::EncryptStringToBase64("account"));
    SetProductSecret(zr::EncryptStringToBase64("its secret"));
    SetApplicationCredentials();
    EXPECT_EQ(zr::GetSecretByProductKey("account"), "its secret");
    EXPECT_EQ(zr::GetSecretByProductKey("zdesk-desktop"), applicationSecret);

    SetDeviceName("id", "old");
    SetDeviceName("id", "new");
    SetShareToken("id", "token");
    // The second name replaces the first, a token set for the same id leaves the name alone, and a
    // field that was never set reads as empty.
    EXPECT_THAT((std::array{GetDeviceName("id"), GetShareToken("id"), GetDeviceProductKey("id")}),
                ElementsAre("new", "token", ""));
}
