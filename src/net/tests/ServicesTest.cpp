// The operations against the stand-in, which checks every signature: what is written must read back.

#include "CloudTest.h"
#include "base/Json.h"
#include "base/Text.h"
#include "src/proto/api/CasApi.pb.h"
#include "src/proto/api/EsdApi.pb.h"
#include "src/proto/api/LookupApi.pb.h"
#include "src/proto/api/UpdateApi.pb.h"

using namespace iot::api;
using namespace test;
using namespace testing;

namespace {

class Services : public CloudTest {
protected:
    void SetUp() override { ASSERT_EQ(signIn(), 0); }

    /// Runs an operation that must succeed on a request in protobuf's text form.
    template <class Request, class Response>
    Response call(int (CRestApi::*operation)(Request&, Response&), const std::string& fields = "") {
        auto request = message<Request>(fields);
        Response response;
        EXPECT_EQ((rest.*operation)(request, response), 0) << request.GetTypeName() << ": " << response.DebugString();
        return response;
    }

    std::vector<std::string> devicesOf(const std::string& storeId) {
        return each(call(&CRestApi::GetDeviceListByStore, field("storeId", storeId)).data(),
                    &StoreDeviceItem::deviceid);
    }

    static std::string field(const std::string& name, const std::string& value) { return name + ": '" + value + "' "; }
};

} // namespace

TEST_F(Services, WalksTheStoreTreeDownToARecordersChannels) {
    const StoreNode root = call(&CRestApi::GetStoreList, field("storeId", rest.GetVirtualStoreId())).data(0);
    EXPECT_EQ(root.storename(), "Harbour Coffee");
    EXPECT_THAT(each(root.child(), &StoreChildItem::storename), ElementsAre("North", "South"));
    EXPECT_THAT(devicesOf(root.storeid()), ElementsAre(camera, demo::cameraId(2)));

    const StoreNode north = call(&CRestApi::GetStoreList, field("storeId", root.child(0).storeid())).data(0);
    EXPECT_EQ(north.child(0).devicecount(), 4);
    EXPECT_EQ(north.child(0).deviceonlinecount(), 3);

    const std::string station = field("storeId", north.child(1).storeid());
    const StoreDeviceItem recorder = call(&CRestApi::GetDeviceListByStore, station).data(1);
    EXPECT_EQ(recorder.type(), 1);
    const auto channels = call(&CRestApi::GetDeviceListByStore, station + field("entryId", recorder.entryid()) +
                                                                    field("channelParentId", recorder.channelid()));
    EXPECT_THAT(each(channels.data(), &StoreDeviceItem::deviceid),
                ElementsAre(demo::kRecorderChannel1, demo::kRecorderChannel2));
}

TEST_F(Services, ReachesASharedCameraThroughItsExchangedToken) {
    const std::string listed = call(&CRestApi::GetDeviceInfo, field("deviceId", demo::kSharedCamera)).data(0).token();
    const auto exchange = call(&CRestApi::ShareId2Token, "shared_user_infos {" + field("shareId", demo::kShareId) +
                                                             field("accessToken", listed) + "}");
    const std::string token = field("token", exchange.data(0).token());

    const DeviceListItem record =
        call(&CRestApi::DeviceListByUserId, field("deviceid", demo::kSharedCamera) + token).devicelist(0);
    EXPECT_EQ(record.onlinestatus(), "available");
    EXPECT_EQ(record.devcomment().feature(), 16);
    EXPECT_EQ(record.settingvalues().hdvideo(), "On");
    EXPECT_EQ(record.supportvalues().sdcard(), "1");
    EXPECT_EQ(call(&CRestApi::DeviceListById, field("deviceIds", demo::kSharedCamera) + token).data(0).productkey(),
              "zdesk-partner");

    standIn.control("clear-requests");
    call(&CRestApi::ShareId2Token);
    EXPECT_EQ(standIn.requests().size(), 0U) << "nothing to exchange";
}

TEST_F(Services, PagesShareIdsByFiftyAndKeepsTheGoodPages) {
    const auto list = [&](int idCount, DeviceListResp& response) {
        standIn.control("clear-requests");
        DeviceListByShareIdReq request;
        request.set_token(tokenOf(camera));
        for (int index = 1; index <= idCount; ++index)
            request.add_shareids(index == idCount ? demo::kShareId : "share\"" + std::to_string(index));
        return rest.DeviceListByShareId(request, response);
    };
    const std::pair<int, std::vector<unsigned>> cases[] = {{0, {0}}, {50, {50, 0}}, {120, {50, 50, 20}}};
    for (const auto& [idCount, pageSizes] : cases) {
        DeviceListResp response;
        EXPECT_EQ(list(idCount, response), 0);
        EXPECT_EQ(each(standIn.requests(),
                       [](const auto& sent) { return zr::parseJson(sent["form"]["shareIds"].asString()).size(); }),
                  pageSizes);
    }

    standIn.fault("*", json({{"skip", 1}, {"count", 1}, {"body", R"({"code":503})"}}));
    DeviceListResp response;
    EXPECT_EQ(list(120, response), 0) << "a lost page is no failure of the whole list";
    EXPECT_EQ(response.data().rbegin()->deviceid(), demo::kSharedCamera);
    EXPECT_THAT(clientLog(),
                HasSubstr("ZrNetworkNew iot::EsdApi::DeviceListByShareId DeviceListByShareId fail page:1,ret:503"));
}

TEST_F(Services, LooksUpTheRelayOfOwnAndSharedCameras) {
    const std::string port = standIn.control("endpoints")["relayPort"].asString();
    AssignRelayIpReq own;
    own.set_jsonobject(json({{"deviceid", camera}, {"token", tokenOf(camera)}, {"channelName", "c"}}).toStyledString());
    std::string text;
    ASSERT_EQ(rest.AssignRelayIp(own, text), 0);
    EXPECT_EQ(zr::parseJson(text)["relayport"], port) << text;
    AssignRelayIpResp assigned;
    ASSERT_EQ(rest.AssignRelayIp(own, assigned), 0);
    EXPECT_EQ(assigned.relayhost(), "127.0.0.1");

    auto shared = message<RelayIplistReq>(field("deviceid", demo::kSharedCamera) + field("shareid", demo::kShareId) +
                                          field("token", tokenOf(demo::kSharedCamera)) + "channelName: 'c'");
    ASSERT_EQ(rest.GetRelayIplist(shared, text), 0);
    EXPECT_EQ(zr::parseJson(text)["iplist"][0]["relayport"], std::stoi(port)) << text;

    answerNext("not JSON");
    EXPECT_EQ(rest.GetRelayIplist(shared, text), 0);
    answerNext("{}", 502);
    EXPECT_EQ(rest.GetRelayIplist(shared, text), REST_ERR_SERVICE_FAILED);
    EXPECT_EQ(text, "not JSON") << "handed on unread, and left alone by the failure";
}

TEST_F(Services, TheRelayLookupOfACameraThatIsGoneFailsWithoutEndingTheSignIn) {
    const std::string removed = demo::cameraId(2);
    const std::string removedToken = tokenOf(removed);
    const std::string sharedToken = standIn.device(demo::kSharedCamera)["shareToken"].asString();
    call(&CRestApi::RemoveDevice, field("deviceId", removed));
    call(&CRestApi::CancelShare, field("deviceId", demo::kSharedCamera) + field("shareId", demo::kShareId));
    const struct {
        std::string deviceId;
        std::string token;
        int failFlag;
    } cases[] = {
        {removed, removedToken, 16007},
        {demo::kSharedCamera, sharedToken, 16007}, // a token that no device holds any more
        {camera, "a token that was never given", 40003},
    };
    for (const auto& [deviceId, token, failFlag] : cases) {
        AssignRelayIpReq request;
        request.set_jsonobject(json({{"deviceid", deviceId}, {"token", token}, {"channelName", "c"}}).toStyledString());
        std::string text;
        EXPECT_EQ(rest.AssignRelayIp(request, text), 0);
        EXPECT_EQ(zr::parseJson(text)["failflag"], failFlag) << text;
    }
    EXPECT_THAT(reportedCodes(), Not(Contains(0x7F00AFCB))) << "the sign-in goes on";
}

TEST_F(Services, FollowsAndPlansReadBack) {
    const std::string second = demo::cameraId(2);
    call(&CRestApi::AddDeviceToGroup, field("deviceId", second));
    call(&CRestApi::DelDeviceFromGroup, field("deviceId", camera));
    EXPECT_EQ(call(&CRestApi::GetCameraStar, field("cameraId", second)).data(), "1");
    EXPECT_EQ(call(&CRestApi::GetCameraStar, field("cameraId", camera)).data(), "0");
    EXPECT_THAT(each(call(&CRestApi::GetGroupDeviceList, "groupId: '-1'").data(), &GroupDeviceItem::deviceid),
                ElementsAre(demo::kSharedCamera, second));

    const auto plans = [&] {
        return each(call(&CRestApi::GetPollSetting, "currentPage: '1' pageSize: '500'").data().result(),
                    &PollSettingItem::id);
    };
    EXPECT_THAT(plans(), ElementsAre(demo::kMainStorePlan, demo::kBranchPlan));
    EXPECT_THAT(each(call(&CRestApi::GetPollSettingInfo, field("id", demo::kBranchPlan)).data().devicelist(),
                     &PollSettingInfoDeviceItem::shareid),
                ElementsAre("", demo::kShareId, ""));
    call(&CRestApi::DelPollSetting, field("id", demo::kMainStorePlan));
    EXPECT_THAT(plans(), ElementsAre(demo::kBranchPlan));
}

TEST_F(Services, ANewNameIsEncodedExactlyOnce) {
    const std::pair<std::string, std::string> cases[] = {
        {zr::percentEncode("Café 100% & more"), "Café 100% & more"},
        {"careless&uid=1 5%", "careless&uid=1 5%"},
    };
    for (const auto& [sent, name] : cases) {
        call(&CRestApi::UpdateDeviceName, field("deviceId", camera) + field("deviceName", sent));
        EXPECT_EQ(call(&CRestApi::GetDeviceInfo, field("deviceId", camera)).data(0).devicename(), name);
    }
}

TEST_F(Services, BindsAndRemovesCameras) {
    const Json::Value store = standIn.control("store", json({{"id", demo::kRootStore}}));
    const std::string checkId =
        call(&CRestApi::SetAppInfo, "timeZone: 'GMT+2' content { timeZone: 'other' }").data().checkid();
    call(&CRestApi::BindWiredCamera, "deviceid: 'zzcazzcaM_M_0a0b0c'" + field("locale", "0zh_CN" + checkId) +
                                         field("token", store["shortToken"].asString()) +
                                         field("username", store["username"].asString()));
    EXPECT_EQ(standIn.device("zzcaM_0a0b0c")["settings"]["timeZone"], "GMT+2");

    const std::string first = field("deviceid", camera) + field("token", tokenOf(camera));
    call(&CRestApi::RebootDevice, first);
    call(&CRestApi::DeviceUnregist, first + "unsubscribe: ''");
    EXPECT_EQ(lastRequest()["json"]["useremail"], "email");
    EXPECT_EQ(lastRequest()["json"]["unsubscribe"], "");
    call(&CRestApi::RemoveDevice, field("deviceId", demo::cameraId(2)));
    EXPECT_THAT(devicesOf(demo::kRootStore), ElementsAre("zzcaM_0a0b0c"));

    call(&CRestApi::CancelShare, field("deviceId", demo::kSharedCamera) + field("shareId", demo::kShareId));
    EXPECT_THAT(devicesOf(demo::kMillLane), Not(Contains(demo::kSharedCamera)));
}

TEST_F(Services, AnswersTheSmallQueries) {
    GetClientConfigResp config;
    ASSERT_EQ(rest.GetClientConfig(config), 0);
    EXPECT_GT(config.data().playeridletime(), 3600);
    GetUtcTimeResp time;
    ASSERT_EQ(rest.GetUtcTime(time), 0);
    EXPECT_EQ(lastRequest()["body"], "");
    EXPECT_EQ(call(&CRestApi::GetPk).data().old_productkey(), "zdesk-camera");
    EXPECT_FALSE(call(&CRestApi::GetStorePlayLimit).data().flag());
    EXPECT_EQ(call(&CRestApi::GetCameraVersion, "cameras {" + field("cameraId", camera) + "}").datalist(0).cameraid(),
              camera);

    EXPECT_EQ(call(&CRestApi::CheckUpdate).url(), "");
    const Json::Value offer = standIn.control("offer-update", json({{"version", "2.0.0.0"}}));
    EXPECT_EQ(call(&CRestApi::CheckUpdate).url(), offer["url"].asString());
}

TEST_F(Services, AnExpiredSignInReachesTheHook) {
    call(&CRestApi::LogoutSmb);
    auto request = message<GetStoreListReq>(field("storeId", demo::kRootStore));
    GetStoreListResp response;
    EXPECT_EQ(rest.GetStoreList(request, response), 45003);
    EXPECT_THAT(reportedCodes(), ElementsAre(0x7F00AFCB));
    EXPECT_THAT(clientLog(), HasSubstr("ZrNetworkNew iot::SmbApi::GetStoreList GetStoreList fail,ret:45003"));
}

TEST_F(Services, ASignInThatTheServiceForgotReachesTheHookFromTheRelayLookupToo) {
    AssignRelayIpReq own;
    own.set_jsonobject(json({{"deviceid", camera}, {"token", tokenOf(camera)}, {"channelName", "c"}}).toStyledString());
    // It comes back knowing no sign-in, with new secrets for the accounts and new tokens for the stores.
    standIn.restart();
    auto request = message<GetStoreListReq>(field("storeId", demo::kRootStore));
    GetStoreListResp response;
    EXPECT_EQ(rest.GetStoreList(request, response), 45003);
    std::string text;
    EXPECT_EQ(rest.AssignRelayIp(own, text), 0);
    EXPECT_EQ(zr::parseJson(text)["failflag"], 45003) << text;
    EXPECT_THAT(reportedCodes(), ElementsAre(0x7F00AFCB, 0x7F00AFCB));
}
