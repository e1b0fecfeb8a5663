#include "HRSessionParam.h"

#include "HRPlayerSdkConfig.h"
#include "adapters/host/HostFacts.h"
#include "adapters/host/Keys.h"
#include "base/Text.h"
#include "src/core/ZrSettingsHub/HostConfig.h"
#include "src/net/UserSession.h"
#include "src/ui/Zerano/devices/DeviceInfo.h"

namespace {

constexpr int kRelayPort = 50921;
constexpr int kWebSocketPort = 443;
constexpr int kAnyChannel = -1;
constexpr std::size_t kLanKeyLength = 24;

std::string relayListAddress() {
    const std::string url = std::string(zr::GetHostUrl(zr::HOST_TYPE_ESD)) + "orbet/service/device/getRelayIPList";
    return zr::IsStgUrl() ? url : zr::replaceAll(url, ".stg.", ".");
}

HRSessionParam accountParam(const PLAYER_ENV_INFO& account) {
    return {.productKey = zr::GetDecryptedProductKey(),
            .virtualUserName = account.virtualUserName,
            .virtualPassword = account.virtualPassword,
            .relayPort = kRelayPort,
            .relayListUrl = relayListAddress(),
            .certificatePath = GetCertificatePath(),
            .cloudIniPath = GetCloudIniPath(),
            .clientId = makeClientId({}),
            .transportUser = account.transportUser};
}

const std::string& firstNonEmpty(const std::string& preferred, const std::string& fallback) {
    return preferred.empty() ? fallback : preferred;
}

/// What every kind of session tells the transport alike.
TRB::TsConnectParam commonBlock(const HRSessionParam& param, const std::string& clientName) {
    return {.longtime = 1,
            .servername = param.relayListUrl.empty() ? "" : param.serverPrefix + param.relayListUrl,
            .password = firstNonEmpty(param.virtualPassword, zr::builtInKey("streamPassword")),
            .devicename = clientName,
            .deviceid = clientName,
            .dstdeviceid = param.deviceId,
            .cloudtoken = param.shareId.empty() ? param.token : "",
            .productkey = param.productKey,
            .purchaseinitpath = param.cloudIniPath,
            .certificatepath = param.certificatePath};
}

} // namespace

std::string makeClientId(const std::string& uniqueId) {
    static const std::string machine = zr::GetMacAddress();
    return uniqueId.empty() ? machine : machine + '_' + uniqueId;
}

HRSessionParam HRSessionParam::forDevice(const ZR_DEVICE_INFO& device) {
    HRSessionParam param = forDownload(device);
    param.clientId = makeClientId(device.uniqueId);
    return param;
}

HRSessionParam HRSessionParam::forDownload(const ZR_DEVICE_INFO& device) {
    HRSessionParam param = accountParam(HRPlayerSdkConfig::Instance().values().account);
    param.deviceId = device.deviceId;
    param.token = device.token;
    param.shareId = device.shareId;
    param.apMode = device.fromAp;
    param.apIV = device.apIV;
    param.apKey = device.apKey;
    param.apDesKey = device.apDesKey;
    param.apIP = device.apIP;
    param.apPort = device.port;
    param.apSn = device.apSn;
    return param;
}

HRSessionParam HRSessionParam::forWebSocket() {
    const PLAYER_ENV_INFO account = HRPlayerSdkConfig::Instance().values().account;
    HRSessionParam param = accountParam(account);
    param.virtualUnifiedId = account.virtualUnifiedId;
    param.token = account.virtualToken;
    return param;
}

TRB::TsConnectParam buildConnectParam(const HRSessionParam& param, const std::string& nameSuffix) {
    TRB::TsConnectParam block = commonBlock(param, param.clientId + nameSuffix);
    block.mode = param.shareId.empty() ? TRB::TsConnectParam::kOwnDevice : TRB::TsConnectParam::kSharedDevice;
    block.shareid = param.shareId;
    block.streamname = "720p";
    block.username =
        firstNonEmpty(param.transportUser, firstNonEmpty(param.transportUserFallback, zr::builtInKey("streamUser")));
    block.unifiedid = param.reservedText;
    block.channelno = kAnyChannel;
    block.keyFlag = 1;
    if (param.apMode) {
        block.servername = param.apIP;
        block.port = param.apPort;
        block.keyText = param.apDesKey.substr(0, kLanKeyLength);
    } else {
        block.port = param.relayPort;
        block.keyText = zr::builtInKey("streamKey");
    }
    return block;
}

TRB::TsConnectParam buildWebSocketConnectParam(const HRSessionParam& param) {
    TRB::TsConnectParam block = commonBlock(param, param.clientId);
    block.streamname = "websocket";
    block.port = kWebSocketPort;
    block.username = GetVirtualUserName();
    block.unifiedid = param.virtualUnifiedId;
    return block;
}
