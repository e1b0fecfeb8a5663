#pragma once

#include "BaseApi.h"

namespace iot {

/// The client of the device service: device lists and records, binding, the settings profile.
class EsdApi final : public BaseApi {
public:
    EsdApi(Identity identity, std::string host);

    int GetUtcTime(api::GetUtcTimeResp& response);
    int DeviceListById(api::DeviceListByIdReq& request, api::DeviceListResp& response);
    int DeviceListByShareId(api::DeviceListByShareIdReq& request, api::DeviceListResp& response);
    int DeviceListByUserId(api::DeviceListByUserIdReq& request, api::DeviceListByUserIdResp& response);
    int SetAppInfo(api::SetAppInfoReq& request, api::SetAppInfoResp& response);
    int BindWiredCamera(api::BindWiredCameraReq& request, api::BindWiredCameraResp& response);
    int GetDeviceSetting(api::DeviceSettingReq& request, api::DeviceSettingResp& response);
    int SaveDeviceSetting(api::SaveDeviceSettingReq& request, api::SaveDeviceSettingResp& response);
    int RebootDevice(api::RebootDeviceReq& request, api::RebootDeviceResp& response);
    int DeviceUnregist(api::DeviceUnregistReq& request, api::DeviceUnregistResp& response);
};

} // namespace iot
