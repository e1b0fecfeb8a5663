#include "CloudTest.h"
#include "src/net/UserSession.h"
#include "src/net/WifiQrText.h"
#include "src/net/forms/DeviceShare.h"
#include "src/net/forms/MediaControl.h"
#include "src/net/forms/ZrPostFieldOutputArchive.h"
#include "src/net/http/HttpClient.h"
#include "tests/support/Environment.h"
#include "tests/support/Media.h"

using namespace test;
using namespace testing;
using namespace zr;

namespace {

class Forms : public CloudTest {
protected:
    void SetUp() override {
        ASSERT_EQ(signIn(), 0);
        // Signing in has itself sent a request, which would upset the counts and the lookups of
        // the last request.
        standIn.control("clear-requests");
    }
};

// A scrambled text ends with its key, stored as '!' plus the key: a final 'q' is 113 - 33 = 80.
// The text must not be empty.
int keyOf(const std::string& scrambled) {
    return scrambled.back() - '!';
}

} // namespace

TEST_F(Forms, FollowsReadBack) {
    SG_RESULT_REPLY result;
    SG_ADD_DEVICE_FORM add{.deviceId = demo::cameraId(2), .groupId = "-1"};
    EXPECT_EQ(SgAddDevice(add, result), 0);
    EXPECT_EQ(result.code, "200");
    EXPECT_EQ(SgAddDevice(add, result), 0) << "followed already";
    // The first follow takes one request. The repeated one is tried three times and still ends in
    // 0.
    EXPECT_EQ(standIn.requests().size(), 1U + 3U);

    SG_DEL_DEVICE_FORM remove{.deviceId = camera};
    EXPECT_EQ(SgDelDevice(remove, result), 0);
    SG_DEVICE_STAR_FORM star{.cameraId = demo::cameraId(2)};
    SG_DEVICE_STAR_REPLY state;
    EXPECT_EQ(SgGetDeviceStar(star, state), 0);
    EXPECT_EQ(state.data, "1");
    SG_DEVICE_LIST_FORM list;
    SG_DEVICE_LIST_REPLY devices;
    EXPECT_EQ(SgDeviceList(list, devices), 0);
    // ElementsAre checks order and number: two devices remain, and only the first has a share id.
    EXPECT_THAT(each(devices.data, &SG_GROUP_DEVICE_ITEM::shareId), ElementsAre(demo::kShareId, ""));

    SetShareToken("zdesk-partner", "theirs");
    list = {.client_id = "zdesk-partner", .groupId = "7"};
    SgDeviceList(list, devices);
    // The call adds the token and the user id to the form. The pairs stand in alphabetical order,
    // and the signature covers the secret of this client_id, an ampersand and the pairs.
    const std::string pairs = "client_id=zdesk-partner&groupId=7&token=theirs&uid=" + GetUserId();
    EXPECT_EQ(lastRequest()["body"],
              pairs + "&sig=" + opensslMd5(GetSecretByProductKey("zdesk-partner") + "&" + pairs));
}

TEST_F(Forms, FailuresAreTriedThreeTimesAndServiceCodesReported) {
    SG_DEVICE_STAR_FORM form{.cameraId = camera};
    SG_DEVICE_STAR_REPLY reply;
    // A count of 3 covers every try. The body alone would pass as a success, so the failure has to
    // come from the HTTP status.
    standIn.fault("*", json({{"status", 500}, {"body", R"({"code":200,"data":"1"})"}, {"count", 3}}));
    EXPECT_EQ(SgGetDeviceStar(form, reply), REST_ERR_SERVICE_FAILED);
    standIn.control("expire-logins");
    // Service codes are returned on top of 0x7F000000: 0xAFCB is 45003.
    EXPECT_EQ(SgGetDeviceStar(form, reply), 0x7F00AFCB);
    // Each of the three tries reports its code, while the earlier HTTP failures reported none.
    EXPECT_THAT(reportedCodes(), ElementsAre(0x7F00AFCB, 0x7F00AFCB, 0x7F00AFCB));
    EXPECT_EQ(reply.data, "");
}

TEST_F(Forms, MediaControlKeepsItsOwnOrderOfFields) {
    IPC_MEDIA_CONTROL_FORM form{.client_mac = "a&b", .device_id = demo::kGbCamera, .type = "pause"};
    IPC_MEDIA_CONTROL_REPLY reply;
    ASSERT_EQ(IpcMediaControl(form, reply), 0);
    // The form was sent without a client_id, and the call fills it in.
    EXPECT_EQ(form.client_id, rest.GetProductKey());
    const std::string tail = "&device_id=" + form.device_id + "&type=pause";
    // The body carries the escaped "a%26b", but the signature is taken over the raw "a&b". The
    // empty range and scale are left out.
    EXPECT_EQ(lastRequest()["body"],
              "client_id=" + form.client_id + "&client_mac=a%26b" + tail + "&sig=" +
                  opensslMd5(GetDecryptedProductSecret() + "&client_id=" + form.client_id + "&client_mac=a&b" + tail));

    // A client_id that is already set differs from the product key used above. With all fields
    // filled, scale comes after type, so the order is not alphabetical.
    form.client_id = "zdesk-camera";
    form.range = "1";
    form.scale = "2";
    ASSERT_EQ(IpcMediaControl(form, reply), 0);
    EXPECT_THAT(lastRequest()["body"].asString(), HasSubstr("&range=1&type=pause&scale=2&sig="));
}

TEST_F(Forms, ASignedAddressFetchesAnAlarmsPicture) {
    const std::string eventId = standIn.control("alarm", json({{"id", camera}}))["eventId"].asString();
    const auto file = scratchFile(".jpg");
    // Token and secret are parameters so that each can be wrong while the other is right.
    const auto fetch = [&](const std::string& token, const std::string& secret) {
        const FormFields fields = {{"client_id", GetDecryptedProductKey()}, {"event_id", eventId}, {"token", token}};
        return HttpGet(standIn.url() + "/region-3/orbet/v1/event/thumbnail?" +
                           BuildPostArgumentMD5V1(fields, "sig", secret),
                       file);
    };
    EXPECT_FALSE(fetch(tokenOf(camera), "wrong"));
    EXPECT_FALSE(fetch(tokenOf(demo::kFixedCamera), GetDecryptedProductSecret()));
    // Must hold before going on, since ffprobe needs the file. It reports JPEG pictures as mjpeg.
    ASSERT_TRUE(fetch(tokenOf(camera), GetDecryptedProductSecret()));
    EXPECT_THAT(ffprobe(file, "stream=codec_name"), ElementsAre("mjpeg"));
}

TEST(FormReply, IsTakenWholeOrNotAtAll) {
    // Each case has a reply, its status and the expected summary, where nullptr means nothing may
    // change. "00" is not a success although its number is 0, and " 401x" counts as 401.
    // 4294967296 does not fit 32 bits, and -2130706432 would cancel 0x7F000000 and look like
    // success.
    const std::tuple<const char*, ZrStatus, const char*> cases[] = {
        {R"({"code":"0","msg":5,"data":[{"deviceId":"d","token":null}]})", 0, "5 d/kept"},
        {R"({"code":200})", 0, "old first/kept second/"},
        {R"({"code":"200","data":[]})", 0, "old"},
        {R"({"code":"00","msg":"new"})", 0x7F000000, nullptr},
        {R"({"code":" 401x"})", 0x7F000000 + 401, nullptr},
        {R"({"code":null})", REST_ERR_EMPTY_CODE, nullptr},
        {R"({"code":"bad"})", REST_ERR_PARSE, nullptr},
        {R"({"code":4294967296})", REST_ERR_PARSE, nullptr},
        {R"({"code":-2130706432})", REST_ERR_PARSE, nullptr},
        {R"({"code":200.5})", REST_ERR_PARSE, nullptr},
        {R"({"code":200,"msg":"new","data":{}})", REST_ERR_PARSE, nullptr},
        {R"({"code":200,"msg":"new","data":[1]})", REST_ERR_PARSE, nullptr},
        {R"({"code":200,"msg":true})", REST_ERR_PARSE, nullptr},
        {R"({"code":200} more)", REST_ERR_PARSE, nullptr},
        {"{}", REST_ERR_PARSE, nullptr},
        {"[]", REST_ERR_PARSE, nullptr},
    };
    for (const auto& [text, status, expected] : cases) {
        // Starting from a filled reply shows what is kept. In the first case the list shrinks to
        // one item, whose null token leaves "kept" in place, and the number 5 becomes text. A
        // missing list stays, an empty one clears it.
        SG_DEVICE_LIST_REPLY reply{.msg = "old",
                                   .data = {{.deviceId = "first", .token = "kept"}, {.deviceId = "second"}}};
        EXPECT_EQ(ParsePostResponse(text, readInto(reply)), status) << text;
        std::string summary = reply.msg;
        for (const auto& item : reply.data)
            summary += " " + item.deviceId + "/" + item.token;
        EXPECT_EQ(summary, expected ? expected : "old first/kept second/") << text;
    }
}

TEST(FormArchive, WritesNamedTexts) {
    std::ostringstream text;
    // CEREAL_NVP uses the variable's name as the field name, so renaming it changes the expected
    // text.
    const std::string token = "a b";
    cereal::ZrPostFieldOutputArchive(text, "&")(CEREAL_NVP(token), cereal::make_nvp("uid", std::string()));
    // The separator follows every pair, the last included, and an empty value is still written.
    EXPECT_EQ(text.str(), "token=a%20b&uid=&");
}

// In the last case é counts as two bytes, which makes six. The first letter moves by 36 and the
// one at index 5 by 36 + 400. Beyond 126 a value n becomes (n - 33) % 94 + 34, so 133 gives 40,
// '(', and 558 gives 89, 'Y'. The space, é and newline stay, and 'q' is the key 80.
TEST(WifiQrText, ScramblesPrintableCharactersOnly) {
    EXPECT_EQ(ScrambleQrText("", 5), "");
    EXPECT_EQ(ScrambleQrText("A", 1), "B\"");
    // Both characters are 34: the first is 126 + 1 wrapped, the second is '!' plus the key 1.
    EXPECT_EQ(ScrambleQrText("~", 1), "\"\"") << "127 wraps to 34";
    // 'a' + 6 * 6 = 133 and 'z' + 6 * 6 + 5 * 80 = 558
    EXPECT_EQ(ScrambleQrText("a é\nz", 80), "( é\nYq");
}

TEST(WifiQrText, HoldsSixLinesWithThePasswordScrambledTwice) {
    // The last line starts with 1 for overseas and 0 otherwise, followed by the locale; 8 and -1
    // both give zh_CN.
    const std::tuple<int, bool, const char*> cases[] = {
        {1, true, "1en_US"}, {5, false, "0ja_JA"}, {8, false, "0zh_CN"}, {-1, true, "1zh_CN"}};
    for (const auto& [language, overseas, lastLine] : cases) {
        const std::string text = BuildWifiQrText("Café net", "pass", language, overseas);
        std::vector<std::string> candidates;
        // The password's own key is not known to the test, so a text is built for each key from 1
        // to 80. The outer key is read from the end of the result.
        for (int innerKey = 1; innerKey <= 80; ++innerKey) {
            candidates.push_back(ScrambleQrText("o1\nczdesk_lan\n\nCafé net\n" + ScrambleQrText("pass", innerKey) +
                                                    "\n" + lastLine + "\n",
                                                keyOf(text)));
        }
        // One match among the candidates is enough, and the last line names the case that failed.
        EXPECT_TRUE(std::ranges::count(candidates, text) > 0) << lastLine;
    }
}
