#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "src/ui/Zerano/devices/DeviceInfo.h"
#include "src/ui/Zerano/player/PlayerSdk.h"
#include "src/ui/Zerano/player/session/HRPlayerSdkConfig.h"
#include "src/ui/Zerano/player/session/HRSessionRegistry.h"
#include "src/ui/Zerano/player/session/RelayLookup.h"
#include "src/ui/Zerano/player/session/TransportStartup.h"

#include <gmock/gmock.h>

using testing::EndsWith;

namespace {

void writeHosts(const std::string& text) {
    ASSERT_TRUE(zr::writeFile(zr::configFolder() / "host_config.json", text));
}

ZR_DEVICE_INFO camera() {
    ZR_DEVICE_INFO device;
    device.deviceId = "cam";
    device.token = "device-token";
    return device;
}

TEST(ConnectParam, ACloudStreamGoesToTheRelayWithTheBuiltInDefaults) {
    writeHosts(R"({"StgFlag": false, "HostEsd": "https://esd.stg.example/"})");
    ZR_DEVICE_INFO device = camera();
    device.uniqueId = "#2";
    const auto own = buildConnectParam(HRSessionParam::forDevice(device), "");
    EXPECT_EQ(own.servername, "https://esd.example/orbet/service/device/getRelayIPList");
    EXPECT_EQ(std::tie(own.mode, own.port, own.channelno), std::tuple(0, 50921, -1));
    EXPECT_EQ(std::tie(own.streamname, own.username, own.password), std::tuple("720p", "testAccount", "~~~~~~"));
    EXPECT_EQ(std::tie(own.dstdeviceid, own.cloudtoken), std::tuple("cam", "device-token"));
    EXPECT_EQ(own.keyText.size(), 64U);
    EXPECT_THAT(own.deviceid, EndsWith("_#2"));
    EXPECT_EQ(HRSessionRegistry::MakeSessionKey(device), "cam_#2");

    device.shareId = "share";
    const auto shared = buildConnectParam(HRSessionParam::forDownload(device), "_downLoad");
    EXPECT_EQ(std::tie(shared.mode, shared.shareid, shared.cloudtoken), std::tuple(1, "share", ""));
    EXPECT_EQ(shared.deviceid, makeClientId("") + "_downLoad");
}

TEST(ConnectParam, ALanStreamGoesToTheCameraWithItsKey) {
    ZR_DEVICE_INFO device = camera();
    device.fromAp = true;
    device.lan() = {.apDesKey = "0123456789abcdefghijklmnopq", .apIP = "10.0.0.5", .port = 7000};
    const auto block = buildConnectParam(HRSessionParam::forDevice(device), "_lan");
    EXPECT_EQ(std::tie(block.servername, block.port, block.keyText),
              std::tuple("10.0.0.5", 7000, "0123456789abcdefghijklmn"));
    EXPECT_EQ(HRSessionRegistry::MakeSessionKey(device), "cam__AP");
}

TEST(TransportStartup, TheEnvironmentChoosesTheServers) {
    writeHosts(R"({"HostStun": "127.0.0.2", "HostStunAbroad": "127.0.0.3", "HostRelayCn": "",
                   "RelayFallbackAddress": "127.0.0.4"})");
    HRPlayerSdkConfig::Instance().setServerEnvIndex(SERVER_ENV_STAGING_ABROAD);
    EXPECT_EQ(GetStunServer(), "127.0.0.3\r\n");
    EXPECT_EQ(GetRelayServer(), "127.0.0.1\r\n");
    EXPECT_THAT(GetCloudIniPath(), EndsWith("/bundle/cloud_stg.ini"));

    HRPlayerSdkConfig::Instance().setServerEnvIndex(7);
    EXPECT_EQ(GetStunServer(), "127.0.0.2\r\n");
    EXPECT_EQ(GetRelayServer(), "127.0.0.4");
    EXPECT_THAT(GetCloudIniPath(), EndsWith("/bundle/cloud_pro.ini"));
}

TEST(RelayLookup, IsAnsweredEvenWithoutAReply) {
    const std::string empty = "{\n    \"sdkCode\": 0,\n    \"sdkData\": \"\"\n}";
    EXPECT_EQ(answerRelayLookup(2, {}), empty);
    EXPECT_EQ(answerRelayLookup(TRB::kLookupOwnDevice, FlowRelayInternalNotice::fromJson("not JSON")), empty);
}

} // namespace
