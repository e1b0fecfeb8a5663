#pragma once

#include "BaseApi.h"

namespace iot {

/// The client of the store-management service: sign-in, stores, follow groups and polling plans.
class SmbApi final : public BaseApi {
public:
    /// @param application what the service knows the client by before anyone signs in
    SmbApi(Identity application, std::string host);

    int LoginSmb(api::LoginSmbReq& request, api::LoginSmbResp& response);
    int LogoutSmb(api::LogoutSmbReq& request, api::LogoutSmbResp& response);
    int GetClientConfig(api::GetClientConfigResp& response);
    int GetPk(api::GetPkReq& request, api::GetPkResp& response);
    int DelPollSetting(api::DelPollSettingReq& request, api::DelPollSettingResp& response);
    int GetPollSetting(api::GetPollSettingReq& request, api::GetPollSettingResp& response);
    int GetPollSettingInfo(api::GetPollSettingInfoReq& request, api::GetPollSettingInfoResp& response);
    int GetGroupDeviceList(api::GetGroupDeviceListReq& request, api::GetGroupDeviceListResp& response);
    int AddDeviceToGroup(api::GroupDeviceOprReq& request, api::GroupDeviceOprResp& response);
    int DelDeviceFromGroup(api::GroupDeviceOprReq& request, api::GroupDeviceOprResp& response);
    int GetCameraStar(api::GetDeviceStarReq& request, api::GetDeviceStarResp& response);
    int GetStoreList(api::GetStoreListReq& request, api::GetStoreListResp& response);
    int GetDeviceListByStore(api::DeviceListByStoreReq& request, api::DeviceListByStoreResp& response);
    int GetStorePlayLimit(api::GetStoreLimitReq& request, api::GetStoreLimitResp& response);
    int GetDeviceInfo(api::GetDeviceInfoReq& request, api::GetDeviceInfoResp& response);
    int UpdateDeviceName(api::UpdateDeviceNameReq& request, api::UpdateDeviceNameResp& response);
    int RemoveDevice(api::RemoveDeviceReq& request, api::RemoveDeviceResp& response);
    int CancelShare(api::CancelSharReq& request, api::CancelSharResp& response);

private:
    /// Completes the request with the identity and posts it as a signed form.
    int send(std::string_view operation, std::string_view path, Message& request, Message& response);
    int send(std::string_view operation, std::string_view path, Message& request, Message& response,
             const Identity& sender);

    const Identity m_application;
};

} // namespace iot
