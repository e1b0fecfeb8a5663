#include "SmbApi.h"

#include "src/common/ZrClientUtil/RestPaths.h"
#include "src/proto/api/SmbApi.pb.h"

namespace iot {

namespace {

struct IdentityField {
    const char* name;
    std::string Identity::*value;
    bool callerMaySet;
};

/// Filled in every request that has them.
constexpr IdentityField kIdentityFields[] = {
    {"client_id", &Identity::clientId, false},
    {"token", &Identity::token, false},
    {"uid", &Identity::userId, false},
    {"sessionid", &Identity::sessionId, true},
};

} // namespace

SmbApi::SmbApi(Identity application, std::string host)
    : BaseApi("iot::SmbApi", application, std::move(host), "sig"), m_application(std::move(application)) {}

int SmbApi::send(std::string_view operation, std::string_view path, Message& request, Message& response) {
    return send(operation, path, request, response, identity());
}

int SmbApi::send(std::string_view operation, std::string_view path, Message& request, Message& response,
                 const Identity& sender) {
    const auto& reflection = *request.GetReflection();
    for (const auto& [name, value, callerMaySet] : kIdentityFields) {
        const auto* field = request.GetDescriptor()->FindFieldByName(name);
        if (field && !(callerMaySet && reflection.HasField(request, field)))
            reflection.SetString(&request, field, sender.*value);
    }
    return logged(operation, PostSignedV2(target(path), signer(sender), request, response));
}

int SmbApi::LoginSmb(api::LoginSmbReq& request, api::LoginSmbResp& response) {
    // The application signs in, whoever was signed in before: a service that has ended that sign-in may also have
    // given the account a new secret.
    return send(__func__, path::kLoginSmb, request, response, m_application);
}

int SmbApi::LogoutSmb(api::LogoutSmbReq& request, api::LogoutSmbResp& response) {
    return send(__func__, path::kLogoutSmb, request, response);
}

int SmbApi::GetClientConfig(api::GetClientConfigResp& response) {
    api::GetClientConfigReq request;
    request.set_keys(MessageFieldNamesJson(response.data()));
    return send(__func__, path::kGetClientConfig, request, response);
}

int SmbApi::GetPk(api::GetPkReq& request, api::GetPkResp& response) {
    return send(__func__, path::kGetPk, request, response);
}

int SmbApi::DelPollSetting(api::DelPollSettingReq& request, api::DelPollSettingResp& response) {
    return send(__func__, path::kDelPollSetting, request, response);
}

int SmbApi::GetPollSetting(api::GetPollSettingReq& request, api::GetPollSettingResp& response) {
    return send(__func__, path::kGetPollSetting, request, response);
}

int SmbApi::GetPollSettingInfo(api::GetPollSettingInfoReq& request, api::GetPollSettingInfoResp& response) {
    return send(__func__, path::kGetPollSettingInfo, request, response);
}

int SmbApi::GetGroupDeviceList(api::GetGroupDeviceListReq& request, api::GetGroupDeviceListResp& response) {
    return send(__func__, path::kGetGroupDeviceList, request, response);
}

int SmbApi::AddDeviceToGroup(api::GroupDeviceOprReq& request, api::GroupDeviceOprResp& response) {
    return send(__func__, path::kAddDeviceToGroup, request, response);
}

int SmbApi::DelDeviceFromGroup(api::GroupDeviceOprReq& request, api::GroupDeviceOprResp& response) {
    return send(__func__, path::kDelDeviceFromGroup, request, response);
}

int SmbApi::GetCameraStar(api::GetDeviceStarReq& request, api::GetDeviceStarResp& response) {
    return send(__func__, path::kGetCameraStar, request, response);
}

int SmbApi::GetStoreList(api::GetStoreListReq& request, api::GetStoreListResp& response) {
    return send(__func__, path::kGetStoreList, request, response);
}

int SmbApi::GetDeviceListByStore(api::DeviceListByStoreReq& request, api::DeviceListByStoreResp& response) {
    return send(__func__, path::kGetDeviceListByStore, request, response);
}

int SmbApi::GetStorePlayLimit(api::GetStoreLimitReq& request, api::GetStoreLimitResp& response) {
    return send(__func__, path::kGetStorePlayLimit, request, response);
}

int SmbApi::GetDeviceInfo(api::GetDeviceInfoReq& request, api::GetDeviceInfoResp& response) {
    return send(__func__, path::kGetDeviceInfo, request, response);
}

int SmbApi::UpdateDeviceName(api::UpdateDeviceNameReq& request, api::UpdateDeviceNameResp& response) {
    return send(__func__, path::kUpdateDeviceName, request, response);
}

int SmbApi::RemoveDevice(api::RemoveDeviceReq& request, api::RemoveDeviceResp& response) {
    return send(__func__, path::kRemoveDevice, request, response);
}

int SmbApi::CancelShare(api::CancelSharReq& request, api::CancelSharResp& response) {
    return send(__func__, path::kCancelShare, request, response);
}

} // namespace iot
