#include "SignedInTest.h"

#include "adapters/host/HostFacts.h"
#include "base/Files.h"
#include "src/ui/Zerano/player/CameraNotices.h"
#include "src/ui/Zerano/player/DeviceCalls.h"
#include "src/ui/Zerano/player/PlayerSdk.h"
#include "src/ui/Zerano/player/control/StreamRoutes.h"
#include "src/ui/Zerano/player/messages/AppMessage.h"
#include "src/ui/Zerano/player/session/HRSessionRegistry.h"
#include "tests/support/Environment.h"
#include "tests/support/Media.h"

#include <future>

using namespace testing;
using namespace zr;
using std::to_string;
namespace demo = test::demo;

namespace {

using Sessions = SignedInTest;

std::string commandText(const Json::Value& received, int session, int subRequest, int value) {
    return "{\n    \"msgTimeStamp\": " + received["json"]["msgTimeStamp"].asString() +
           ",\n    \"msgSession\": " + to_string(session) +
           ",\n    \"msgSequence\": 0,\n    \"msgCategory\": \"camera\",\n    \"msgContent\": {\n"
           "        \"request\": 1793,\n        \"subRequest\": " +
           to_string(subRequest) + ",\n        \"requestParams\": {\n            \"value\": " + to_string(value) +
           "\n        }\n    }\n}";
}

TEST_F(Sessions, PanTiltAndHdCommandsReachTheCameraByteForByte) {
    const ZR_DEVICE_INFO device = fetch(cameraId);
    EXPECT_TRUE(setPtzPostion(device, kPtzActionMove, 3));
    EXPECT_TRUE(setPtzPostion(device, kPtzActionStop, -1));
    EXPECT_TRUE(HRSessionRegistry::Instance().GetSession(device)->sendHdVideoSetting(cameraId, true));

    const Json::Value received = awaitRequests("camera/message", 3);
    EXPECT_EQ(received[0]["id"], cameraId);
    EXPECT_EQ(received[0]["text"], commandText(received[0], 1000001, 5, 3));
    EXPECT_EQ(received[1]["text"], commandText(received[1], 1000002, 0, 0));
    EXPECT_EQ(received[2]["text"], commandText(received[2], 1000003, 30, 1));
}

TEST_F(Sessions, TheServiceSteersGbCamerasAndSetsTheQualityOfThoseItKnows) {
    setPtzPostion(fetch(demo::kGbCamera), kPtzActionMove, 1);
    EXPECT_TRUE(SendPtzMessageWithGbDevice(demo::kGbCamera, 0, 40));
    const Json::Value steered = awaitRequests("relay/app-message", 2);
    EXPECT_EQ(steered[0]["text"],
              "{\n    \"device_id\": \"zzcaM_gb3402000001\",\n    \"ptz_ctrl\": 3,\n    \"speed\": 88\n}");
    EXPECT_EQ(steered[1]["text"],
              "{\n    \"device_id\": \"zzcaM_gb3402000001\",\n    \"ptz_ctrl\": 0,\n    \"speed\": 40\n}");

    for (const std::string& id : {cameraId, std::string(demo::kSharedCamera)}) {
        ZR_DEVICE_INFO device = fetch(id);
        device.fromAp = true;
        for (const bool hd : {false, true}) {
            EXPECT_TRUE(setDeviceVideoClarity(device, hd));
            EXPECT_EQ(standIn.device(id)["settings"]["HDVideo"], hd ? "On" : "Off");
        }
    }
    EXPECT_TRUE(standIn.requests("camera/message").empty());
}

TEST_F(Sessions, SettingsAreAnsweredThroughTheListeners) {
    Inbox<std::string> heard;
    AddAppMessageResponseCallBack([&](const AppMessageAnswer& answer) {
        const auto networks = readWifiList(answer.relayMessage);
        heard.add(answer.deviceId + ' ' + appMessageKey(answer.responseRequest, answer.responseSubRequest) + ' ' +
                  (networks ? networks->front().ssid : to_string(answer.response)));
    });
    AddCameraWifiSwitchCallBack([&](const std::string&, const std::string& ssid, int) { heard.add("to " + ssid); });

    EXPECT_EQ(Api_GetWifiList(cameraId), kStatusOk);
    EXPECT_EQ(Api_FormatSDCard(demo::kFixedCamera), kStatusOk);
    EXPECT_EQ(Api_SendCameraMessage(cameraId), kStatusOk);
    EXPECT_EQ(Api_ConnectWifi(cameraId, "aa", "WPA2", "Harbour-Guests", "pass phrase"), kStatusOk);
    EXPECT_TRUE(heard.comesTo(
        UnorderedElementsAre(cameraId + " 1792#16 Harbour-Staff", demo::kFixedCamera + std::string(" 1793#87 -1"),
                             cameraId + " 1793#96 0", cameraId + " 1793#17 0", "to Harbour-Guests")));
    UnInitializePlayerSDK();
}

TEST_F(Sessions, ACommandThatDoesNotGoOutIsAFailure) {
    UnInitializePlayerSDK();
    standIn.control("relay", test::json({{"down", true}}));
    bool switched = false;
    AddCameraWifiSwitchCallBack([&](const std::string&, const std::string&, int) { switched = true; });

    EXPECT_EQ(Api_ConnectWifi(cameraId, "", "", "shop", ""), kStatusFailed);
    EXPECT_FALSE(switched);
    EXPECT_FALSE(setPtzPostion(fetch(demo::kGbCamera), kPtzActionMove, 1));
    EXPECT_FALSE(SendPtzMessageWithGbDevice(demo::kGbCamera, 3, 88));
}

TEST_F(Sessions, PushesReachTheListenersOfThisSignInOnly) {
    Inbox<std::string> heard;
    SetWebsocketCommonCallBack([&](const std::string&) { heard.add("event"); });
    AddDeviceStatusCallBack([&](const std::string&, int state) { heard.add("state " + to_string(state)); });
    const auto listenToActions = [&](const std::string& name) {
        AddCameraActionCallBack([&, name](const std::string&, int action) { heard.add(name + to_string(action)); });
    };
    listenToActions("first ");

    standIn.control("alarm", test::json({{"id", cameraId}}));
    standIn.control("device", test::json({{"id", cameraId}, {"settings", test::json({{"status", "OffByManual"}})}}));
    standIn.control("device", test::json({{"id", cameraId}, {"online", false}}));
    EXPECT_TRUE(heard.comesTo(ElementsAre("event", "event", "state 4", "first 5")));

    UnInitializePlayerSDK();
    EXPECT_TRUE(test::waitUntil([&] { return standIn.control("relay")["listeners"] == 0; }));
    startPlayerEnv();
    listenToActions("second ");
    standIn.control("device", test::json({{"id", cameraId}, {"online", true}}));
    EXPECT_TRUE(heard.comesTo(ElementsAre(_, _, _, _, "second 4")));
    UnInitializePlayerSDK();
}

TEST_F(Sessions, OwnAndSharedCamerasAnswerQueries) {
    for (const std::string& id : {cameraId, std::string(demo::kSharedCamera)}) {
        SCOPED_TRACE(id);
        const ZR_DEVICE_INFO device = fetch(id);
        SDCARD_INFO card;
        EXPECT_EQ(Api_GetSDCardInfo(id, &card), kStatusOk);
        EXPECT_TRUE(card.writable && card.freeSize > 0 && card.freeSize < card.totalSize);

        const std::int64_t now = GetCurrentTimeMs();
        standIn.control("alarm", test::json({{"id", id}, {"type", 2}, {"time", now - 1000}}));
        SdCardTimeline timeline;
        EXPECT_EQ(GetTimelineSectionList(device, now - 86'400'000, now, timeline), kStatusOk);
        EXPECT_THAT(timeline.sections, Not(IsEmpty()));
        EXPECT_THAT(timeline.events, Contains(FieldsAre(now - 1000, _, 2)));
        EXPECT_EQ(ReleaseTimelineList(&timeline), 1);
        EXPECT_EQ(timeline.sections.capacity() + timeline.events.capacity(), 0U);

        std::vector<std::uint8_t> image;
        ASSERT_TRUE(test::waitUntil([&] { return GetThumbnail(device, image) == kStatusOk; }));
        const auto file = test::scratchFile(".jpg");
        writeFile(file, std::string(image.begin(), image.end()));
        EXPECT_EQ(test::ffmpegFrameHashes(file).size(), 1U);
        EXPECT_EQ(ReleaseThumbnail(device, image), kStatusOk);
        EXPECT_EQ(image.capacity(), 0U);
    }
    EXPECT_EQ(ReleaseTimelineList(nullptr), 0);
    EXPECT_EQ(Api_GetSDCardInfo(cameraId, nullptr), kStatusBadArgument);
    EXPECT_EQ(standIn.requests("relay/login").size(), 3U) << "the websocket, and one connection for each camera";
}

TEST_F(Sessions, ADisconnectEndsARunningQueryAndTheNextUseConnectsAnew) {
    const ZR_DEVICE_INFO device = fetch(cameraId);
    setStalled(cameraId, true);
    SDCARD_INFO card;
    auto query = std::async(std::launch::async, [&] { return Api_GetSDCardInfo(cameraId, &card); });
    awaitRequests("camera/sd-card", 1);

    const auto session = HRSessionRegistry::Instance().GetSession(device);
    DisconnectSession(cameraId + "_");
    EXPECT_EQ(query.get(), kStatusFailed);
    EXPECT_FALSE(session->sendPtzMessage(cameraId, kPtzActionStop, -1));
    std::vector<std::uint8_t> image{1, 2, 3};
    EXPECT_EQ(session->releaseThumbnailBuffer(image), TRB::kStreamFailed);
    EXPECT_THAT(image, ElementsAre(1, 2, 3)) << "without a connection nothing is released";

    setStalled(cameraId, false);
    EXPECT_EQ(Api_GetSDCardInfo(cameraId, &card), kStatusOk);
}

TEST_F(Sessions, ANewDownloadEndsTheOldOneWhoseReleaseThenHarmsNobody) {
    HRSessionRegistry& registry = HRSessionRegistry::Instance();
    const auto first = registry.GetDownloadSession(fetch(cameraId));
    const auto second = registry.GetDownloadSession(fetch(demo::cameraId(2)));
    EXPECT_EQ(first->handle(), TRB::kNoHandle);

    registry.ReleaseDownloadSession(first);
    second->startStreaming({.cameraTime = GetCurrentTimeMs() - 60'000});
    EXPECT_EQ(awaitRequests("camera/playback", 1)[0]["id"], demo::cameraId(2));
    registry.ReleaseDownloadSession(second);
    EXPECT_EQ(second->handle(), TRB::kNoHandle);
}

TEST_F(Sessions, ASectionUrlIsSignedWithTheSecretOfTheDevicesProduct) {
    for (const std::string& id : {cameraId, std::string(demo::kSharedCamera)}) {
        const Json::Value record = standIn.device(id);
        const std::string query = "client_id=" + record["productKey"].asString() + "&device_id=" + id +
                                  "&token=" + record[id == cameraId ? "token" : "shareToken"].asString();
        const std::string signedText = record["productSecret"].asString() + "&channel_id=2&" + query;
        const std::string signature = test::outputOf({"md5sum"}, signedText).substr(0, 32);

        EXPECT_EQ(BuildSectionDownloadUrl(fetch(id), "https://host/region"),
                  "ipcamera://https://host/region/orbet/v6/section/download?" + query +
                      "&channel_id=2&sig=" + signature);
    }
}

TEST_F(Sessions, APlayerWithoutAWindowFailsAtOnceAndStaysHarmlessOnceDestroyed) {
    const ZR_DEVICE_INFO device = fetch(cameraId);
    const PlayerUsePtr use = CreatePlayer(0, device, 0);
    const ControllerPtr controller = GetPlayerController(use);
    EXPECT_EQ(awaitRequests("relay/app-message", 1)[0]["json"]["live_gb28181"], cameraId);
    EXPECT_EQ(standIn.requests("/ms/v1/region/list").size(), 1U);

    EXPECT_FALSE(PrepareLivePlayer(controller));
    EXPECT_EQ(Seek(controller, 5, 5), kStatusFailed);
    EXPECT_EQ(Seek(controller, (1LL << 32) + 1, 5), kStatusBadArgument);
    DestroyPlayer(use);

    for (const ControllerPtr& dead : {controller, ControllerPtr()}) {
        EXPECT_FALSE(PrepareLivePlayer(dead) || Pause(dead) || StartRecord(dead, "x") || StopPlayBackDownload(dead));
        EXPECT_FALSE(GetPlayerOpenGLSnapshot(dead, "x") || StartPlayBackDownload(dead, "x", 1, 2));
        EXPECT_EQ(Stop(dead), kStatusFailed);
        EXPECT_EQ(GetPlayPosition(dead), 0);
        EXPECT_EQ(RefreshDisplay(dead), dead ? 0 : -1);
    }
    EXPECT_EQ(StartAudioTalk(device, use), kStatusFailed);
    EXPECT_FALSE(HRSessionRegistry::Instance().FindSession(cameraId + "_"));
}

} // namespace
