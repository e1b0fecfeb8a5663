#include "src/ui/Zerano/devices/CameraInfo.h"

#include <gmock/gmock.h>

#include <sstream>

using namespace zr;

namespace {

const LanDeviceInfo kLan{.apIV = "iv", .apKey = "key", .apIP = "10.0.0.5", .alreadyVerify = true, .port = 7};

TEST(CameraInfo, AnEmptyOrUnknownIdIsNeverAnEntry) {
    EXPECT_FALSE(GetCameraInfo(""));
    EXPECT_EQ(UpdateCameraOnlineInfo("", true), kStatusBadArgument);
    EXPECT_EQ(UpdateCameraToken("", "t"), kStatusBadArgument);
    EXPECT_EQ(UpdateCameraRemove(""), kStatusBadArgument);
    EXPECT_FALSE(IsCameraOnline(""));

    EXPECT_EQ(UpdateCameraRemove("stranger"), kStatusOk);
    EXPECT_EQ(UpdateCameraLanSupport("stranger", true), kStatusBadArgument);
    EXPECT_EQ(GetCameraStatus("stranger"), 0);
    EXPECT_TRUE(CheckLanCameraVerify("stranger"));
}

TEST(CameraInfo, TheIdMarksAGbDeviceUnlessTheLanFoundIt) {
    EXPECT_TRUE(GetCameraInfo("xgb01")->isGbDevice);
    EXPECT_FALSE(GetCameraInfo("xGB01")->isGbDevice);
    UpdateCameraInfoByLan("gb-on-lan", kLan, {});
    EXPECT_FALSE(GetCameraInfo("gb-on-lan")->isGbDevice);
}

TEST(CameraInfo, TheServicesCapabilitiesWinUntilTheTokenChanges) {
    UpdateCameraInfoByServer("cam", {.shareId = "share", .token = "one"}, {.supportPtz = true});
    UpdateCameraToken("cam", "one");
    UpdateCameraInfoByLan("cam", kLan, {.supportPtz = false});
    EXPECT_TRUE(GetCameraInfo("cam")->supportPtz);
    EXPECT_EQ(GetCameraInfo("cam")->apIP, kLan.apIP);

    UpdateCameraToken("cam", "two");
    UpdateCameraInfoByLan("cam", kLan, {.supportPtz = false});
    EXPECT_FALSE(GetCameraInfo("cam")->supportPtz);
    EXPECT_EQ(GetCameraInfo("cam")->shareId, "share");

    UpdateCameraRemove("cam");
    EXPECT_EQ(GetCameraToken("cam"), "");
    EXPECT_TRUE(GetCameraInfo("cam")->SuportLan);
}

TEST(CameraInfo, NewLanKeysNeedANewVerification) {
    UpdateCameraInfoByLan("lan", kLan, {});
    EXPECT_FALSE(CheckLanCameraVerify("lan"));
    UpdateCameraLanDesKey("lan", "issued");
    EXPECT_TRUE(CheckLanCameraVerify("lan"));

    UpdateCameraLanKeyAndIV("lan", "key2", "iv2");
    const ZR_DEVICE_INFO device = *GetCameraInfo("lan");
    EXPECT_EQ(std::tie(device.apKey, device.apIV, device.apDesKey), std::tuple("key2", "iv2", ""));
    EXPECT_FALSE(CheckLanCameraVerify("lan"));

    UpdateCameraLanSupport("lan", false);
    EXPECT_EQ(UpdateCameraLanIP("lan", "10.0.0.6"), kStatusBadArgument);
    EXPECT_EQ(GetCameraInfo("lan")->apIP, "");
}

TEST(CameraInfo, AShareTokenGoesToTheFirstDeviceOfThatShareOnly) {
    UpdateCameraToken("a-own", "own");
    UpdateCameraToken("c-shared", "old", "s1");
    UpdateCameraToken("b-shared", "old", "s1");

    EXPECT_EQ(UpdateCameraTokenByShareId("s1", "new"), kStatusOk);
    EXPECT_EQ(UpdateCameraTokenByShareId("s2", "stray"), kStatusFailed);
    EXPECT_EQ(UpdateCameraTokenByShareId("", "stray"), kStatusFailed);
    EXPECT_EQ(GetCameraToken("a-own"), "own");
    EXPECT_EQ(GetCameraToken("b-shared"), "new");
    EXPECT_EQ(GetCameraToken("c-shared"), "old");
}

TEST(DeviceInfo, PrintsEverythingButItsSecrets) {
    ZR_DEVICE_INFO device;
    device.deviceId = "cam";
    device.token = device.apKey = device.apIV = device.apDesKey = device.apSessionID = "secret";
    std::ostringstream text;
    text << device;

    EXPECT_EQ(text.str(),
              "\n-deviceId:cam,uniqueId:,isGbDevice:1,fromAp:0,SuportLan:0"
              "\n-DeviceBasicInfo:[shareId:,channelNo:,deviceModel,token:***,regionUrl:,did:,audioType:0,deviceType:0,"
              "utcOffset:8,viewTimeLine:1,serviceStatus:0,serviceStatusNew:0]"
              "\n-LanDeviceInfo:[apIV:***,apKey:***,apDesKey:***,apSessionID:***,apSn:,apIP:,alreadyVerify:0,port:0]"
              "\n-DeviceCapabilityInfo[supportPtz:0,supportWebSocket:0,supportTimeOsd:0,supportSdCard:0,"
              "supportNewP2P:0,supportHD:0,isSupportTalk:1,isSupportfullDuplexAudioTalk:0,isSupportFullRelay:1]");
}

} // namespace
