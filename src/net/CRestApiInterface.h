#pragma once

#include "RestStatus.h"
#include "src/proto/api/Messages.h"

#include <cstdint>
#include <filesystem>
#include <string>

/// Every operation of the cloud service.
///
/// An operation blocks its caller until the service has answered, so it never belongs on the GUI thread; any number of
/// threads may call at once. It completes the caller's request with the fields that the client owns (client id, session
/// strings, defaults), fills the response and returns a status of RestStatus.h. Nothing throws.
///
/// An operation that was on its way when the sign-in ended (EndSignIn), or that is asked after it and before the next
/// sign-in, answers REST_ERR_SIGN_IN_ENDED with an empty response, so that nothing the ended sign-in was given outlives
/// it. Signing in, the client configuration, the time and the update check belong to no sign-in and always answer.
class CRestApiInterface {
public:
    /// Reads the host table and creates the service clients. May be repeated after a failure; once it has succeeded,
    /// further calls return 0 at once.
    /// @return 0, REST_ERR_HOST_FILE_READ or REST_ERR_HOST_FILE_PARSE
    virtual int Init(const std::string& clientId, const std::string& clientSecret,
                     const std::filesystem::path& hostFile) = 0;

    // Account
    /// Signs in. On success later requests carry the account's credentials; a failure changes nothing.
    virtual int LoginSmb(iot::api::LoginSmbReq& request, iot::api::LoginSmbResp& response) = 0;
    /// Tells the facade that the user has signed out, from any thread. Affects the operations on their way and those
    /// asked until the next sign-in.
    virtual void EndSignIn() = 0;
    /// Keeps the user record and the credentials.
    virtual int LogoutSmb(iot::api::LogoutSmbReq& request, iot::api::LogoutSmbResp& response) = 0;
    virtual int GetClientConfig(iot::api::GetClientConfigResp& response) = 0;
    virtual int GetPk(iot::api::GetPkReq& request, iot::api::GetPkResp& response) = 0;

    // Polling plans
    virtual int DelPollSetting(iot::api::DelPollSettingReq& request, iot::api::DelPollSettingResp& response) = 0;
    virtual int GetPollSetting(iot::api::GetPollSettingReq& request, iot::api::GetPollSettingResp& response) = 0;
    virtual int GetPollSettingInfo(iot::api::GetPollSettingInfoReq& request,
                                   iot::api::GetPollSettingInfoResp& response) = 0;

    // Follow groups
    virtual int GetGroupDeviceList(iot::api::GetGroupDeviceListReq& request,
                                   iot::api::GetGroupDeviceListResp& response) = 0;
    virtual int AddDeviceToGroup(iot::api::GroupDeviceOprReq& request, iot::api::GroupDeviceOprResp& response) = 0;
    virtual int DelDeviceFromGroup(iot::api::GroupDeviceOprReq& request, iot::api::GroupDeviceOprResp& response) = 0;
    virtual int GetCameraStar(iot::api::GetDeviceStarReq& request, iot::api::GetDeviceStarResp& response) = 0;

    // Stores and their devices
    virtual int GetStoreList(iot::api::GetStoreListReq& request, iot::api::GetStoreListResp& response) = 0;
    virtual int GetDeviceListByStore(iot::api::DeviceListByStoreReq& request,
                                     iot::api::DeviceListByStoreResp& response) = 0;
    virtual int GetStorePlayLimit(iot::api::GetStoreLimitReq& request, iot::api::GetStoreLimitResp& response) = 0;
    virtual int GetDeviceInfo(iot::api::GetDeviceInfoReq& request, iot::api::GetDeviceInfoResp& response) = 0;
    /// The caller percent-encodes `deviceName`.
    virtual int UpdateDeviceName(iot::api::UpdateDeviceNameReq& request, iot::api::UpdateDeviceNameResp& response) = 0;
    virtual int RemoveDevice(iot::api::RemoveDeviceReq& request, iot::api::RemoveDeviceResp& response) = 0;
    virtual int CancelShare(iot::api::CancelSharReq& request, iot::api::CancelSharResp& response) = 0;

    // Regions, shares and cloud recordings
    virtual int RegionList(iot::api::RegionListReq& request, iot::api::RegionListResp& response) = 0;
    /// Without any share to exchange, returns 0 and sends nothing.
    virtual int ShareId2Token(iot::api::ShareId2TokenReq& request, iot::api::ShareId2TokenResp& response) = 0;
    /// Appends the sections of the request's window to `sections`, newest first, from every region and page. Returns
    /// the first failure, and keeps what the other regions gave.
    virtual int SectionList(const iot::api::SectionEventListReq& request, iot::api::SectionListData& sections) = 0;
    /// As SectionList, for events.
    virtual int EventList(const iot::api::SectionEventListReq& request, iot::api::EventListData& events) = 0;
    /// One page of events from the region whose `cds_url` is `host`.
    virtual int EventListOfRegion(const std::string& host, iot::api::SectionEventListReq& request,
                                  iot::api::EventListResp& response) = 0;

    // Device service
    virtual int GetUtcTime(iot::api::GetUtcTimeResp& response) = 0;
    virtual int DeviceListById(iot::api::DeviceListByIdReq& request, iot::api::DeviceListResp& response) = 0;
    /// Asks in pages of 50 share ids. Returns the first failure, and keeps what the other pages gave.
    virtual int DeviceListByShareId(iot::api::DeviceListByShareIdReq& request, iot::api::DeviceListResp& response) = 0;
    /// One device's record with its settings, capabilities and `devComment`.
    virtual int DeviceListByUserId(iot::api::DeviceListByUserIdReq& request,
                                   iot::api::DeviceListByUserIdResp& response) = 0;
    virtual int SetAppInfo(iot::api::SetAppInfoReq& request, iot::api::SetAppInfoResp& response) = 0;
    virtual int BindWiredCamera(iot::api::BindWiredCameraReq& request, iot::api::BindWiredCameraResp& response) = 0;
    virtual int GetDeviceSetting(iot::api::DeviceSettingReq& request, iot::api::DeviceSettingResp& response) = 0;
    virtual int SaveDeviceSetting(iot::api::SaveDeviceSettingReq& request,
                                  iot::api::SaveDeviceSettingResp& response) = 0;
    virtual int RebootDevice(iot::api::RebootDeviceReq& request, iot::api::RebootDeviceResp& response) = 0;
    virtual int DeviceUnregist(iot::api::DeviceUnregistReq& request, iot::api::DeviceUnregistResp& response) = 0;

    // Updates
    virtual int CheckUpdate(iot::api::CheckUpdateReq& request, iot::api::CheckUpdateResp& response) = 0;
    virtual int GetCameraVersion(iot::api::CameraInfoV2Req& request, iot::api::CameraInfoV2Resp& response) = 0;

    // Relay lookup. The text forms hand the reply on unread, and leave `replyText` alone on failure.
    virtual int GetRelayIplist(iot::api::RelayIplistReq& request, std::string& replyText) = 0;
    virtual int GetRelayIplist(iot::api::RelayIplistReq& request, iot::api::RelayIplistResp& response) = 0;
    virtual int AssignRelayIp(iot::api::AssignRelayIpReq& request, std::string& replyText) = 0;
    virtual int AssignRelayIp(iot::api::AssignRelayIpReq& request, iot::api::AssignRelayIpResp& response) = 0;

    // The signed-in user; empty before the first sign-in
    virtual std::string GetProductKey() const = 0;
    virtual std::string GetQrCode() const = 0;
    virtual std::string GetUserId() const = 0;
    virtual std::string GetSessionId() const = 0;
    virtual std::string GetToken() const = 0;
    virtual std::string GetUserName() const = 0;

    // The virtual user of the user's first store; empty or 0 without one
    virtual std::string GetVirtualUnifiedId() const = 0;
    virtual std::string GetVirtualUserName() const = 0;
    virtual std::string GetVirtualPassword() const = 0;
    virtual std::string GetVirtualProductKey() const = 0;
    virtual std::string GetVirtualStoreId() const = 0;
    virtual std::string GetVirtualToken() const = 0;
    virtual int64_t GetVirtualUid() const = 0;
    virtual int64_t GetVirtualDid() const = 0;

protected:
    ~CRestApiInterface() = default;
};
