#include "src/ui/Zerano/devices/DeviceDetail.h"

#include "src/net/UserSession.h"
#include "src/proto/api/EsdApi.pb.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "tests/signin/SignIn.h"

#include <gmock/gmock.h>

using namespace zr;
namespace demo = test::demo;

namespace {

TEST(DeviceDetail, ReadsTimeZonesToTheMinute) {
    using Kind = UtcOffsetText::Kind;
    constexpr int kHour = 3600;
    const std::tuple<const char*, Kind, int> cases[] = {
        {"(GMT+08:00) Beijing", Kind::Seconds, 8 * kHour},
        {"GMT-5 New York", Kind::Seconds, -5 * kHour},
        {"America/St_Johns (GMT-3:30) offset -12600", Kind::Seconds, -12600},
        {"(GMT+05:30) Kolkata", Kind::Seconds, 19800},
        {"Asia/Kathmandu (GMT+5:45)", Kind::Seconds, 20700},
        {"(GMT-00:30) nowhere", Kind::Seconds, -1800},
        {"offset 19800", Kind::Seconds, 19800},
        {"offset -12600", Kind::Seconds, -12600},
        {"Europe/Oslo", Kind::Absent, 0},
        {"GMT 3", Kind::Unreadable, 0},
        {"(GMT)", Kind::Unreadable, 0},
        {"(GMT+05:75)", Kind::Unreadable, 0},
        {"GMT+99", Kind::Unreadable, 0},
        {"offset 99999999999", Kind::Unreadable, 0},
        {"offset x", Kind::Unreadable, 0},
    };
    for (const auto& [text, kind, seconds] : cases) {
        const UtcOffsetText read = ParseUtcOffset(text);
        EXPECT_EQ(std::tie(read.kind, read.seconds), std::tie(kind, seconds)) << text;
    }
}

TEST(DeviceDetail, ReadsPanTiltAndTalkFromTheFeatureWord) {
    constexpr int kCachedCodec = 3;
    const struct {
        int feature;
        const char* description;
        bool ptz, talk;
        int audioType;
    } cases[] = {
        {0, "x audio=2", false, true, 2},
        {16, "audio=x", true, true, -1},
        {16, "audio=", true, true, -1},
        {65552, "none", false, true, kCachedCodec},
        {65535, "audio=2", true, false, kCachedCodec},
        {512, "audio=2", false, false, kCachedCodec},
        {8192, "audio=2", false, false, kCachedCodec},
    };
    for (const auto& c : cases) {
        iot::api::DeviceListItem item;
        item.mutable_devcomment()->set_feature(c.feature);
        item.mutable_settingvalues()->set_description(c.description);
        ZR_DEVICE_INFO device;
        device.audioType = kCachedCodec;
        applyOwnDeviceItem(item, device);
        EXPECT_EQ(std::tie(device.supportPtz, device.isSupportTalk, device.audioType),
                  std::tie(c.ptz, c.talk, c.audioType))
            << c.feature << ' ' << c.description;
    }
}

TEST(DeviceDetail, KeepsWhatTheServiceGarbles) {
    iot::api::DeviceListItem item;
    ZR_DEVICE_INFO device;
    for (const int length : {99, 100}) {
        item.set_region(std::string(length, 'r'));
        EXPECT_EQ(applyOwnDeviceItem(item, device), kStatusOk);
        EXPECT_EQ(device.regionUrl.size(), 99U);
    }
    EXPECT_EQ(device.utcOffsetSeconds, 8 * 3600) << "a device without a time zone keeps its offset";

    item.set_timezone("(GMT)");
    item.set_region("elsewhere");
    EXPECT_EQ(applyOwnDeviceItem(item, device), kErrorDeviceInfo);
    EXPECT_EQ(device.regionUrl.size(), 99U) << "an unreadable time zone takes nothing of the item";
}

class DeviceFetch : public testing::Test {
protected:
    DeviceFetch() { test::signIn(); }
    test::StandIn standIn{{"--cameras", "1"}};
};

TEST_F(DeviceFetch, FillsTheCacheForOwnAndGbDevices) {
    const std::string own = demo::cameraId(1);
    standIn.control("device", test::json({{"id", own}, {"settings", test::json({{"description", "audio=2"}})}}));
    ASSERT_EQ(GetDeviceDetailInfo(own), kStatusOk);
    const ZR_DEVICE_INFO device = *GetCameraInfo(own);
    EXPECT_EQ(device.token, standIn.device(own)["token"].asString());
    EXPECT_TRUE(device.hasServerInfo && device.supportPtz && device.supportSdCard && device.isSupportFullRelay);
    EXPECT_EQ(device.audioType, 2);
    EXPECT_EQ(device.utcOffsetSeconds, 0);
    EXPECT_TRUE(IsCameraOnline(own));
    EXPECT_EQ(GetCameraStatus(own), kCameraStatusOn);

    ASSERT_EQ(GetDeviceDetailInfo(demo::kOfflineCamera), kStatusOk);
    EXPECT_FALSE(IsCameraOnline(demo::kOfflineCamera));

    standIn.control("clear-requests");
    ASSERT_EQ(GetDeviceDetailInfo(demo::kGbCamera), kStatusOk);
    EXPECT_TRUE(IsCameraOnline(demo::kGbCamera));
    EXPECT_TRUE(standIn.requests("/orbet/*").empty());
}

TEST_F(DeviceFetch, TakesTheTimeZoneToTheMinuteOrNothingOfAnUnreadableOne) {
    const std::string own = demo::cameraId(1);
    const auto fetchWithZone = [&](const char* zone) {
        standIn.control("device", test::json({{"id", own}, {"settings", test::json({{"timeZone", zone}})}}));
        return GetDeviceDetailInfo(own);
    };
    ASSERT_EQ(fetchWithZone("America/St_Johns (GMT-3:30) offset -12600"), kStatusOk);
    EXPECT_EQ(GetCameraInfo(own)->utcOffsetSeconds, -12600);

    EXPECT_EQ(fetchWithZone("Asia/Kolkata (GMT) offset 19800"), kErrorDeviceInfo);
    EXPECT_EQ(GetCameraInfo(own)->utcOffsetSeconds, -12600);
}

TEST_F(DeviceFetch, ASharedDeviceUsesItsShareTokenAndStaysShared) {
    const Json::Value shared = standIn.device(demo::kSharedCamera);
    SetShareToken(demo::kShareId, shared["shareToken"].asString());
    SetDeviceProductKey(demo::kSharedCamera, shared["productKey"].asString());
    ModifyCameraInfo(demo::kSharedCamera, [](ZR_DEVICE_INFO& device) {
        device.shareId = demo::kShareId;
        device.iDVRDays = 30;
    });

    ASSERT_EQ(GetDeviceDetailInfo(demo::kSharedCamera), kStatusOk);
    const ZR_DEVICE_INFO device = *GetCameraInfo(demo::kSharedCamera);
    EXPECT_EQ(device.token, shared["shareToken"].asString());
    EXPECT_EQ(device.shareId, demo::kShareId);
    EXPECT_EQ(device.iDVRDays, 30);
}

TEST_F(DeviceFetch, TellsAFailedRequestFromADeletedDevice) {
    EXPECT_EQ(GetDeviceDetailInfo("zzcaM_gone"), kErrorDeviceDeleted);
    EXPECT_EQ(GetDeviceDetailInfo("zzcaM_gb_gone"), kErrorDeviceDeleted);

    standIn.fault("/orbet/service/device/deviceListApp", test::json({{"status", 500}}));
    EXPECT_EQ(GetDeviceDetailInfo(demo::cameraId(1)), kErrorDeviceInfo);
    EXPECT_FALSE(GetCameraInfo(demo::cameraId(1))->hasServerInfo);
}

} // namespace
