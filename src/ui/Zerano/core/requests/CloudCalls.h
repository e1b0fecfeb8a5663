#pragma once

// Steps that several request managers share. They block on the network.

#include "src/proto/api/Messages.h"
#include "src/ui/Zerano/devices/ZrTypes.h"

#include <optional>
#include <string>

/// A call's status with the message that it filled.
template <typename Message>
struct CloudReply {
    ZrStatus status = zr::kStatusOk;
    Message message;
};

namespace zr {

/// Trades the owner's access token for the token of a share, which is also kept in the session. Nothing when the
/// service refuses or knows no such share.
std::optional<std::string> exchangeShareToken(const std::string& shareId, const std::string& accessToken);

/// Asks the device service for the devices of some shares and keeps their product keys in the session.
ZrStatus listSharedDevices(iot::api::DeviceListByShareIdReq& request, iot::api::DeviceListResp& devices);

/// Asks the store service about a device and keeps its name, product key and current token. kStatusOk, kErrorDeviceInfo
/// or kErrorDeviceDeleted.
ZrStatus refreshDeviceAccess(const std::string& deviceId);

} // namespace zr
