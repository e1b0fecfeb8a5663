#include "CloudCalls.h"

#include "src/net/CRestApi.h"
#include "src/net/UserSession.h"
#include "src/proto/api/CasApi.pb.h"
#include "src/proto/api/EsdApi.pb.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/devices/DeviceDetail.h"

namespace zr {

std::optional<std::string> exchangeShareToken(const std::string& shareId, const std::string& accessToken) {
    iot::api::ShareId2TokenReq request;
    iot::api::ShareInfo& share = *request.add_shared_user_infos();
    share.set_shareid(shareId);
    share.set_accesstoken(accessToken);
    iot::api::ShareId2TokenResp response;
    if (CRestApi::GetInstance().ShareId2Token(request, response) != kStatusOk)
        return std::nullopt;

    std::optional<std::string> token;
    for (const iot::api::ShareRespItem& item : response.data()) {
        SetShareToken(item.shareid(), item.token());
        token = item.token();
    }
    return token;
}

ZrStatus listSharedDevices(iot::api::DeviceListByShareIdReq& request, iot::api::DeviceListResp& devices) {
    const ZrStatus status = CRestApi::GetInstance().DeviceListByShareId(request, devices);
    if (status == kStatusOk) {
        for (const iot::api::DeviceInfoItem& device : devices.data())
            SetDeviceProductKey(device.deviceid(), device.productkey());
    }
    return status;
}

ZrStatus refreshDeviceAccess(const std::string& deviceId) {
    const auto cached = GetCameraInfo(deviceId);
    if (!cached)
        return kErrorDeviceInfo;
    iot::api::DeviceListItem item;
    if (const ZrStatus status = requestStoreDeviceItem(deviceId, item); status != kStatusOk)
        return status;

    SetDeviceProductKey(deviceId, item.productkey());
    SetDeviceName(deviceId, item.devicename());
    if (cached->shareId.empty())
        UpdateCameraToken(deviceId, item.token());
    else if (const auto shareToken = exchangeShareToken(cached->shareId, item.token()))
        UpdateCameraToken(deviceId, *shareToken);
    return kStatusOk;
}

} // namespace zr
