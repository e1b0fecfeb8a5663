// What leaves the client, judged by openssl, and what hand-written replies become.

#include "CloudTest.h"
#include "base/Crypto.h"
#include "base/Json.h"
#include "base/Text.h"
#include "src/net/UserSession.h"
#include "src/net/http/HttpClient.h"
#include "src/net/rest/Envelope.h"
#include "src/proto/api/CasApi.pb.h"
#include "src/proto/api/CdsApi.pb.h"
#include "src/proto/api/EsdApi.pb.h"
#include "src/proto/api/LookupApi.pb.h"
#include "src/proto/api/UpdateApi.pb.h"

using namespace iot::api;
using namespace test;
using namespace testing;

using Wire = CloudTest;

// The signature covers the raw values, while the body carries them percent-encoded. The password
// holds separators, a literal "%41" and non-ASCII letters, so signing the encoded form would give
// another digest. The '%' itself becomes %25, hence "%2541", which decodes back to "%41" and not
// to "A".
TEST_F(Wire, SignInIsSignedUnencodedAndSentEncoded) {
    const std::string password = "a&b+c%41=d é密";
    standIn.control("account", json({{"username", "zoë"}, {"password", password}}));
    auto request = message<LoginSmbReq>("username: 'zoë' timestamp: '1700000000000' type: 'qt'");
    request.set_password(password);
    LoginSmbResp response;
    ASSERT_EQ(rest.LoginSmb(request, response), 0);

    // The digest is taken over the secret, an '&' and the pairs sorted by key. The unset ver takes
    // part with an empty value.
    const std::string signature =
        opensslMd5(zr::GetDecryptedProductSecret() + "&client_id=zdesk-desktop&password=" + password +
                   "&timestamp=1700000000000&type=qt&username=zoë&ver=");
    EXPECT_EQ(lastRequest()["body"], "client_id=zdesk-desktop&password=a%26b%2Bc%2541%3Dd%20%C3%A9%E5%AF%86"
                                     "&timestamp=1700000000000&type=qt&username=zo%C3%AB&ver=&sig=" +
                                         signature);
}

TEST_F(Wire, TheSecretOfAHandWrittenSignInSignsLaterRequests) {
    // The key is the timestamp and the user name, zero-padded here.
    const std::string secert =
        outputOf({"openssl", "enc", "-aes-128-cbc", "-A", "-a", "-K",
                  zr::crypto::toHex("12345ann") + "0000000000000000", "-iv", zr::crypto::toHex("KorbWillenTappsq")},
                 "ann's secret")
            .substr(0, 24);
    // The unknown field extra must not spoil the reply. The uid is 2^53 + 1, which a double cannot
    // hold: read through one, it would come out as 9007199254740992.
    answerNext(R"({"code":200,"extra":[1],"data":{"id":"u7","username":"ann","token":"t7","sessionid":"s7",
        "productKey":"pk7","qrcode":"q7","secert":")" +
               secert + R"(","storeVirUsrList":[{"virtualUser":{"did":-5,
        "uid":9007199254740993,"token":"vt","username":"vn","password":"vp","unifiedId":"vu","storeId":"vs",
        "productKey":"vk"}},{"virtualUser":{"token":"second"}}]}})");
    // The user name and timestamp must be those the key above was built from, or the secret would
    // not decipher.
    auto login = message<LoginSmbReq>("username: 'ann' timestamp: '12345'");
    LoginSmbResp response;
    ASSERT_EQ(rest.LoginSmb(login, response), 0);
    EXPECT_THAT((std::array{rest.GetUserId(), rest.GetUserName(), rest.GetToken(), rest.GetSessionId(),
                            rest.GetProductKey(), rest.GetQrCode()}),
                ElementsAre("u7", "ann", "t7", "s7", "pk7", "q7"));
    // These values come from the first entry of storeVirUsrList; the second, with its token
    // "second", must not show up.
    EXPECT_THAT((std::array{rest.GetVirtualToken(), rest.GetVirtualUserName(), rest.GetVirtualPassword(),
                            rest.GetVirtualUnifiedId(), rest.GetVirtualStoreId(), rest.GetVirtualProductKey()}),
                ElementsAre("vt", "vn", "vp", "vu", "vs", "vk"));
    EXPECT_EQ(rest.GetVirtualDid(), -5);
    EXPECT_EQ(rest.GetVirtualUid(), 9007199254740993);

    auto info = message<GetDeviceInfoReq>("deviceId: 'd' token: 'the caller'");
    GetDeviceInfoResp record;
    rest.GetDeviceInfo(info, record);
    // The caller's own token is replaced by the one of the sign-in, and client_id and uid are
    // added. The pairs are sorted by key and signed with the deciphered secret.
    const std::string pairs = "client_id=pk7&deviceId=d&token=t7&uid=u7";
    EXPECT_EQ(lastRequest()["body"], pairs + "&sig=" + opensslMd5("ann's secret&" + pairs));

    auto assign = message<AssignRelayIpReq>(R"(jsonObject: '{"a":"b c"}')");
    std::string reply;
    rest.AssignRelayIp(assign, reply);
    // This service is signed in another style: the secret and the pairs are joined with no
    // separator at all, again over unencoded values, and the fields are called accessKey and
    // signature.
    EXPECT_EQ(lastRequest()["body"], "accessKey=pk7&jsonObject=%7B%22a%22%3A%22b%20c%22%7D&signature=" +
                                         opensslMd5(R"(ann's secretaccessKey=pk7jsonObject={"a":"b c"})"));
}

TEST_F(Wire, JsonBodiesCarryEveryField) {
    auto save = message<SaveDeviceSettingReq>("deviceid: 'é&' timestamp: 5 paths { element: 'e' path: 'p' }");
    SaveDeviceSettingResp saved;
    rest.SaveDeviceSetting(save, saved);
    const std::string body = lastRequest()["body"].asString();
    // The JSON travels as hex digits of its enciphered bytes, so its field names can be compared
    // only after openssl has deciphered it.
    ASSERT_THAT(body, MatchesRegex("jsonObject=[0-9a-f]+"));
    // Unset strings are sent as empty ones instead of being left out. The timestamp is quoted
    // because protobuf's JSON form writes 64-bit integers as strings.
    EXPECT_EQ(opensslDecipherBody(body.substr(body.find('=') + 1)),
              R"({"channelNo":"","deviceid":"é&","paths":[{"element":"e","path":"p"}],"phoneid":"","savetype":"",)"
              R"("timestamp":"5","token":""})");

    auto versions = message<CameraInfoV2Req>("cameras { cameraId: 'a&b' }");
    CameraInfoV2Resp answer;
    rest.GetCameraVersion(versions, answer);
    // Here the JSON is sent unenciphered. An '&' that was not encoded would end the form field
    // early, so the whole "a&b" must arrive.
    EXPECT_EQ(lastRequest()["form"]["jsonObject"], R"({"cameras":[{"cameraId":"a&b"}],"form":0})");
}

TEST_F(Wire, HandWrittenRepliesFillTheirFields) {
    // The comment is itself a text resembling JSON, with square brackets where an object has
    // braces. The brackets are exchanged throughout, even inside values, so "[u]" becomes "{u}";
    // the unknown X is dropped.
    answerNext(R"({"code":200,"failflag":"0","devicelist":[{"comment":"[\"FEATURE\":16,\n\"UUID\":\"[u]\",\"X\":1]",
        "iDVRDays":"7","settingValues":{"HDVideo":"On"},"supportValues":{"newp2p":"1"}},{"did":"2"}]})");
    DeviceListByUserIdReq recordRequest;
    DeviceListByUserIdResp record;
    ASSERT_EQ(rest.DeviceListByUserId(recordRequest, record), 0);
    EXPECT_EQ(record.devicelist(0).devcomment().ShortDebugString(), R"(FEATURE: 16 UUID: "{u}")");
    EXPECT_EQ(record.devicelist(0).idvrdays(), "7");
    EXPECT_EQ(record.devicelist(0).settingvalues().hdvideo(), "On");
    EXPECT_EQ(record.devicelist(0).supportvalues().newp2p(), "1");
    // The second device came without a comment, yet the field must be present.
    EXPECT_TRUE(record.devicelist(1).has_devcomment());
    const Json::Value sent = lastRequest()["json"];
    // The request was left empty, so the code and both path lists are filled in by the client.
    EXPECT_EQ(sent["oemCode"], "zdesk-desktop");
    EXPECT_EQ(sent["settingPaths"].size(), 22U);
    EXPECT_EQ(sent["supportPaths"].size(), 29U);

    answerNext(R"({"code":"200","data":[{"start_time":1700000000000,"end_time":0,"cds_url":"https://r"}]})");
    RegionListReq regionRequest;
    RegionListResp regions;
    ASSERT_EQ(rest.RegionList(regionRequest, regions), 0);
    // The end_time of 0 is printed, so a zero that was sent stays distinguishable from a field
    // that was not.
    EXPECT_EQ(regions.data(0).ShortDebugString(), R"(start_time: 1700000000000 end_time: 0 cds_url: "https://r")");
    EXPECT_EQ(lastRequest()["form"]["uid"], "0");

    // start_time arrives as text and must still end up as the number 7.
    answerNext(R"({"data":{"has_more":true,"event_list":[{"event_id":"e","event_type":2,"start_time":"7"}]}})");
    SectionEventListReq eventRequest;
    EventListResp events;
    ASSERT_EQ(rest.EventListOfRegion(standIn.url(), eventRequest, events), 0);
    EXPECT_EQ(events.data().ShortDebugString(),
              R"(has_more: true event_list { event_id: "e" event_type: 2 start_time: 7 })");

    answerNext(R"({"failflag":1,"username":"n","iplist":[{"relayhost":"h","relayport":443,"channelname":"c"}]})");
    RelayIplistReq relayRequest;
    RelayIplistResp relays;
    ASSERT_EQ(rest.GetRelayIplist(relayRequest, relays), 0) << "a failflag is the caller's to read";
    EXPECT_EQ(relays.iplist(0).ShortDebugString(), R"(relayhost: "h" relayport: 443 channelname: "c")");

    // The reply is a bare array with no object around it, and its elements must land in datalist.
    answerNext(R"([{"cameraid":"c","updateinfo":{"currentfirmwareversion":"1.2"}}])");
    CameraInfoV2Req versionRequest;
    CameraInfoV2Resp versions;
    ASSERT_EQ(rest.GetCameraVersion(versionRequest, versions), 0);
    EXPECT_EQ(versions.datalist(0).updateinfo().currentfirmwareversion(), "1.2");
}

TEST(Envelope, FlattensEachKindOfField) {
    const auto flat = [](const iot::Message& request) {
        iot::KeyValueMap map;
        // A message that cannot be flattened gives "failed", which keeps it apart from one that
        // flattens to an empty string.
        return iot::MessageToKeyValueMap(request, map) ? iot::JoinKeyValues(map, "&") : "failed";
    };
    // A repeated field becomes a JSON array with its quotes and backslashes escaped, and unset
    // strings become empty values.
    EXPECT_EQ(flat(message<DeviceListByIdReq>(R"(deviceIds: ['a"\\', 'é'])")),
              R"(deviceIds=["a\"\\","é"]&productKey=&token=)");
    EXPECT_EQ(flat(message<ShareId2TokenReq>("shared_user_infos { shareId: 's' accessToken: 't' }")),
              R"(client_id=&shared_user_infos=[{"accessToken":"t","shareId":"s"}])");
    // The empty cameras list is left out altogether, unlike an unset single field.
    EXPECT_EQ(flat(message<CameraInfoV2Req>("form: -3")), "form=-3");
    // The order is by byte value and not alphabetical: 'N' comes before 'b', and 'S' before '_'.
    // An unset number gives an empty value, not 0.
    EXPECT_EQ(flat(message<TestOrder>("aNum: 1")), "aNum=1&abString=&ab_String=&bNum=&cStr=");
    EXPECT_EQ(flat(message<LimitData>("")), "flag=");
    EXPECT_EQ(flat(message<LimitData>("flag: true")), "");
    // The nested entry lacks its accessToken, and that refuses the whole request.
    EXPECT_EQ(flat(message<ShareId2TokenReq>("shared_user_infos { shareId: 's' }")), "failed");
    EXPECT_EQ(iot::MessageFieldNamesJson(ClientConfigData()),
              R"(["playerIdleTime","operationGuideUrl","exceededPlayTimeLimt"])");
}

TEST(Envelope, ReadsTheStatusOfAReply) {
    GetPkResp numberCode;
    RegionListResp textCode;
    GetUtcTimeResp noCode;
    // A code of 200 or none at all means success, and other numbers are passed on. A textual code
    // counts by its leading digits, so "10003 bad" gives 10003 and "ok" gives 0. 4294967296 is
    // 2^32: cut to 32 bits it would become 0 and look like success, so it must be refused. A
    // message type without a code field ignores a code in the reply.
    const std::tuple<iot::Message&, const char*, int> cases[] = {
        {numberCode, R"({"code":200})", 0},
        {numberCode, R"({"other":1})", 0},
        {numberCode, R"({"code":401})", 401},
        {numberCode, R"({"code":200,"msg":5})", REST_ERR_PARSE},
        {numberCode, R"({"code":200)", REST_ERR_PARSE},
        {numberCode, "", REST_ERR_PARSE},
        {numberCode, "[]", REST_ERR_PARSE},
        {numberCode, "null", REST_ERR_PARSE},
        {numberCode, "404", REST_ERR_PARSE},
        {textCode, R"({"code":"200"})", 0},
        {textCode, R"({"code":"ok"})", 0},
        {textCode, R"({"code":"10003 bad"})", 10003},
        {textCode, R"({"code":"4294967296"})", REST_ERR_PARSE},
        {noCode, R"({"code":500,"failflag":1})", 0},
        {noCode, R"({"failflag":"no"})", REST_ERR_PARSE},
    };
    for (const auto& [response, text, status] : cases)
        EXPECT_EQ(iot::ParseResponse(text, response), status) << text;

    CameraInfoV2Resp list;
    // Leading blanks before the array are accepted, but an object in its place is not.
    EXPECT_EQ(iot::ParseResponse(" []", list, iot::ReplyShape::BareArray), 0);
    EXPECT_EQ(iot::ParseResponse("{}", list, iot::ReplyShape::BareArray), REST_ERR_PARSE);
}

// The tests against the stand-in prove something only if it refuses what is wrong.
TEST_F(Wire, TheStandInRefusesAlteredRequestsOfEveryStyle) {
    const auto expectRefusedOnceAltered = [&](const std::string& from, const std::string& to, int code) {
        const Json::Value sent = lastRequest();
        const auto replay = [&](const std::string& body) {
            std::string reply;
            EXPECT_EQ(zr::HttpClient::Post(standIn.url(), sent["path"].asString(), body, reply), 0);
            return zr::parseJson(reply)["code"].asInt();
        };
        // The unaltered replay must pass first, or the refusal after it could have come from the
        // replaying itself.
        EXPECT_EQ(replay(sent["body"].asString()), 200) << sent;
        // If the text to replace were not in the body, the request would go out unchanged, be
        // accepted, and fail this check.
        EXPECT_EQ(replay(zr::replaceAll(sent["body"].asString(), from, to)), code) << sent;
    };
    ASSERT_EQ(signIn(), 0);
    expectRefusedOnceAltered("type=qt", "type=xx", 40001);

    auto list = message<DeviceListByIdReq>("token: 'aaaa'");
    DeviceListResp devices;
    rest.DeviceListById(list, devices);
    expectRefusedOnceAltered("aaaa", "bbbb", 40001);

    SetAppInfoReq info;
    SetAppInfoResp checkId;
    rest.SetAppInfo(info, checkId);
    // The additional digits go in front of the enciphered body, and the code expected differs from
    // the one for an altered field.
    expectRefusedOnceAltered("jsonObject=", "jsonObject=0011223344556677", 40000);
}
