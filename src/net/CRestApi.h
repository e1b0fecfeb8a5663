#pragma once

#include "CRestApiInterface.h"

#include <atomic>
#include <memory>
#include <mutex>

/// The entry to the cloud service: owns one client per service and the signed-in user's record. The contract of each
/// operation is in CRestApiInterface. Requests need InitializeCurl() to have run.
class CRestApi final : public CRestApiInterface {
public:
    /// The facade that the whole client shares.
    static CRestApi& GetInstance();

    CRestApi();
    ~CRestApi();

    int Init(const std::string& clientId, const std::string& clientSecret,
             const std::filesystem::path& hostFile) override;

    int LoginSmb(iot::api::LoginSmbReq& request, iot::api::LoginSmbResp& response) override;
    int LogoutSmb(iot::api::LogoutSmbReq& request, iot::api::LogoutSmbResp& response) override;
    void EndSignIn() override;
    int GetClientConfig(iot::api::GetClientConfigResp& response) override;
    int GetPk(iot::api::GetPkReq& request, iot::api::GetPkResp& response) override;

    int DelPollSetting(iot::api::DelPollSettingReq& request, iot::api::DelPollSettingResp& response) override;
    int GetPollSetting(iot::api::GetPollSettingReq& request, iot::api::GetPollSettingResp& response) override;
    int GetPollSettingInfo(iot::api::GetPollSettingInfoReq& request,
                           iot::api::GetPollSettingInfoResp& response) override;

    int GetGroupDeviceList(iot::api::GetGroupDeviceListReq& request,
                           iot::api::GetGroupDeviceListResp& response) override;
    int AddDeviceToGroup(iot::api::GroupDeviceOprReq& request, iot::api::GroupDeviceOprResp& response) override;
    int DelDeviceFromGroup(iot::api::GroupDeviceOprReq& request, iot::api::GroupDeviceOprResp& response) override;
    int GetCameraStar(iot::api::GetDeviceStarReq& request, iot::api::GetDeviceStarResp& response) override;

    int GetStoreList(iot::api::GetStoreListReq& request, iot::api::GetStoreListResp& response) override;
    int GetDeviceListByStore(iot::api::DeviceListByStoreReq& request,
                             iot::api::DeviceListByStoreResp& response) override;
    int GetStorePlayLimit(iot::api::GetStoreLimitReq& request, iot::api::GetStoreLimitResp& response) override;
    int GetDeviceInfo(iot::api::GetDeviceInfoReq& request, iot::api::GetDeviceInfoResp& response) override;
    int UpdateDeviceName(iot::api::UpdateDeviceNameReq& request, iot::api::UpdateDeviceNameResp& response) override;
    int RemoveDevice(iot::api::RemoveDeviceReq& request, iot::api::RemoveDeviceResp& response) override;
    int CancelShare(iot::api::CancelSharReq& request, iot::api::CancelSharResp& response) override;

    int RegionList(iot::api::RegionListReq& request, iot::api::RegionListResp& response) override;
    int ShareId2Token(iot::api::ShareId2TokenReq& request, iot::api::ShareId2TokenResp& response) override;
    int SectionList(const iot::api::SectionEventListReq& request, iot::api::SectionListData& sections) override;
    int EventList(const iot::api::SectionEventListReq& request, iot::api::EventListData& events) override;
    int EventListOfRegion(const std::string& host, iot::api::SectionEventListReq& request,
                          iot::api::EventListResp& response) override;

    int GetUtcTime(iot::api::GetUtcTimeResp& response) override;
    int DeviceListById(iot::api::DeviceListByIdReq& request, iot::api::DeviceListResp& response) override;
    int DeviceListByShareId(iot::api::DeviceListByShareIdReq& request, iot::api::DeviceListResp& response) override;
    int DeviceListByUserId(iot::api::DeviceListByUserIdReq& request,
                           iot::api::DeviceListByUserIdResp& response) override;
    int SetAppInfo(iot::api::SetAppInfoReq& request, iot::api::SetAppInfoResp& response) override;
    int BindWiredCamera(iot::api::BindWiredCameraReq& request, iot::api::BindWiredCameraResp& response) override;
    int GetDeviceSetting(iot::api::DeviceSettingReq& request, iot::api::DeviceSettingResp& response) override;
    int SaveDeviceSetting(iot::api::SaveDeviceSettingReq& request, iot::api::SaveDeviceSettingResp& response) override;
    int RebootDevice(iot::api::RebootDeviceReq& request, iot::api::RebootDeviceResp& response) override;
    int DeviceUnregist(iot::api::DeviceUnregistReq& request, iot::api::DeviceUnregistResp& response) override;

    int CheckUpdate(iot::api::CheckUpdateReq& request, iot::api::CheckUpdateResp& response) override;
    int GetCameraVersion(iot::api::CameraInfoV2Req& request, iot::api::CameraInfoV2Resp& response) override;

    int GetRelayIplist(iot::api::RelayIplistReq& request, std::string& replyText) override;
    int GetRelayIplist(iot::api::RelayIplistReq& request, iot::api::RelayIplistResp& response) override;
    int AssignRelayIp(iot::api::AssignRelayIpReq& request, std::string& replyText) override;
    int AssignRelayIp(iot::api::AssignRelayIpReq& request, iot::api::AssignRelayIpResp& response) override;

    std::string GetProductKey() const override;
    std::string GetQrCode() const override;
    std::string GetUserId() const override;
    std::string GetSessionId() const override;
    std::string GetToken() const override;
    std::string GetUserName() const override;

    std::string GetVirtualUnifiedId() const override;
    std::string GetVirtualUserName() const override;
    std::string GetVirtualPassword() const override;
    std::string GetVirtualProductKey() const override;
    std::string GetVirtualStoreId() const override;
    std::string GetVirtualToken() const override;
    int64_t GetVirtualUid() const override;
    int64_t GetVirtualDid() const override;

private:
    struct Clients;

    /// Runs `call` on the service clients, or answers REST_ERR_NOT_INITIALIZED before Init has succeeded.
    template <class Call>
    int withClients(Call&& call);
    /// withClients for an operation of the signed-in user: answers REST_ERR_SIGN_IN_ENDED with an empty `response` when
    /// the sign-in ends while the call is on its way, or has ended before it and no other has begun.
    template <class Response, class Call>
    int withSignIn(std::string_view operation, Response& response, Call&& call);

    std::shared_ptr<const iot::api::UserData> user() const;
    iot::api::VirtualUser firstVirtualUser() const;

    std::mutex m_initMutex;
    std::unique_ptr<Clients> m_clients; // written once, before m_initialized
    std::atomic<bool> m_initialized{false};
    std::atomic<std::uint64_t> m_signInsEnded{0};
    std::atomic<std::uint64_t> m_signInsEndedAtSignIn{0}; // m_signInsEnded when the credentials were last set

    mutable std::mutex m_userMutex;
    std::shared_ptr<const iot::api::UserData> m_user;
};
