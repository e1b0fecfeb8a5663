#pragma once

#include "flowrelay/include/FlowRelayTypes.h"

#include <string>

struct ZR_DEVICE_INFO;

/// The settings from which one transport session is connected.
struct HRSessionParam {
    std::string deviceId;
    std::string productKey;
    std::string virtualUserName;
    std::string virtualPassword;
    std::string virtualUnifiedId;
    std::string token;
    std::string serverPrefix;
    int relayPort = 0;
    std::string relayListUrl;
    std::string certificatePath;
    std::string cloudIniPath;
    std::string clientId;
    std::string reservedText;
    std::string transportUser;
    std::string transportUserFallback;
    std::string shareId;

    bool apMode = false; ///< Connect straight to the camera on the LAN, with the fields below.
    std::string apIV;
    std::string apKey;
    std::string apDesKey;
    std::string apIP;
    int apPort = 0;
    std::string apSn;

    // Each takes the account that is signed in at the moment.
    static HRSessionParam forDevice(const ZR_DEVICE_INFO& device);
    static HRSessionParam forDownload(const ZR_DEVICE_INFO& device);
    static HRSessionParam forWebSocket();
};

/// How this client names itself for one view of a device.
std::string makeClientId(const std::string& uniqueId);

/// The transport's connection block for a camera's stream. The client signs on as `clientId` plus `nameSuffix`.
TRB::TsConnectParam buildConnectParam(const HRSessionParam& param, const std::string& nameSuffix);
TRB::TsConnectParam buildWebSocketConnectParam(const HRSessionParam& param);
