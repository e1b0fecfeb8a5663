#include "SignedInTest.h"

#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "src/net/CRestApi.h"
#include "src/net/UserSession.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/player/PlayerSdk.h"

SignedInTest::SignedInTest() {
    test::signIn();
    zr::SetPlayerLogLevel(0, 1);
    zr::InitializePlayerSDK(SERVER_ENV_PRODUCTION);
    startPlayerEnv();
}

SignedInTest::~SignedInTest() {
    // The SDK stops before the scan, so that what it writes while stopping is searched too.
    zr::UnInitializePlayerSDK();
    for (const auto& file : std::filesystem::recursive_directory_iterator(zr::GetAppDataFolder())) {
        // Directories and unreadable files count as empty text. A secret must not be empty, since
        // find would then match at position 0 of any text.
        const std::string text = file.is_regular_file() ? zr::readFile(file).value_or("") : "";
        for (const std::string& secret : m_secrets)
            EXPECT_EQ(text.find(secret), std::string::npos) << secret << " is in " << file;
    }
}

void SignedInTest::startPlayerEnv() {
    const CRestApi& api = CRestApi::GetInstance();
    m_secrets.insert(m_secrets.end(), {api.GetVirtualPassword(), api.GetVirtualToken()});
    zr::InitializePlayerEnv({.virtualUserName = api.GetVirtualUserName(),
                             .virtualPassword = api.GetVirtualPassword(),
                             .virtualUnifiedId = api.GetVirtualUnifiedId(),
                             .virtualToken = api.GetVirtualToken()});
    // The test body starts only after the relay has counted this client as its one listener, or
    // after the wait has failed.
    EXPECT_TRUE(test::waitUntil([&] { return standIn.control("relay")["listeners"] == 1; }));
}

ZR_DEVICE_INFO SignedInTest::fetch(const std::string& deviceId) {
    const Json::Value record = standIn.device(deviceId);
    SetDeviceProductKey(deviceId, record["productKey"].asString());
    if (const std::string shareId = record["shareId"].asString(); !shareId.empty()) {
        SetShareToken(shareId, record["shareToken"].asString());
        zr::UpdateCameraToken(deviceId, record["shareToken"].asString(), shareId);
    }
    EXPECT_EQ(zr::GetDeviceDetailInfo(deviceId), zr::kStatusOk);
    m_secrets.insert(m_secrets.end(), {zr::GetCameraToken(deviceId), record["productSecret"].asString()});
    return *zr::GetCameraInfo(deviceId);
}

Json::Value SignedInTest::awaitRequests(const std::string& path, unsigned count) const {
    // More requests than `count` may have come by then, so callers get a list of at least that
    // length unless the wait failed.
    EXPECT_TRUE(test::waitUntil([&] { return standIn.requests(path).size() >= count; })) << path;
    return standIn.requests(path);
}

void SignedInTest::setStalled(const std::string& deviceId, bool stalled) const {
    standIn.control("camera", test::json({{"id", deviceId}, {"stalled", stalled}}));
}
