#include "CRestApi.h"

#include "base/Locked.h"

#include "adapters/host/Keys.h"
#include "rest/RequestTemplates.h"
#include "services/CasApi.h"
#include "services/CdsApi.h"
#include "services/EsdApi.h"
#include "services/LookupApi.h"
#include "services/RegionWalk.h"
#include "services/SmbApi.h"
#include "services/UpdateApi.h"
#include "src/common/ZrClientUtil/Cipher.h"
#include "src/common/ZrClientUtil/Utility.h"
#include "src/common/ZrJournal/Log.h"
#include "src/proto/api/CasApi.pb.h"
#include "src/proto/api/CdsApi.pb.h"
#include "src/proto/api/Conf.pb.h"
#include "src/proto/api/LookupApi.pb.h"
#include "src/proto/api/SmbApi.pb.h"
#include "src/proto/api/UpdateApi.pb.h"

#include <google/protobuf/message_lite.h>

using namespace iot;

namespace {

constexpr zr::Logger kLog{"ZrNetworkNew"};

/// What store management and the relay lookup know the client by until someone signs in.
Identity applicationIdentity() {
    return {zr::DecryptBase64StringDefault(zr::builtInKey("applicationProductKey")),
            zr::DecryptBase64StringDefault(zr::builtInKey("applicationProductSecret"))};
}

void empty(google::protobuf::MessageLite& response) {
    response.Clear();
}

void empty(std::string& replyText) {
    replyText.clear();
}

} // namespace

struct CRestApi::Clients {
    Clients(const Identity& caller, const api::HostConfig& hosts)
        : esd(caller, hosts.hostesd()), cas(caller, hosts.hostcaas()), cds(caller, hosts.hostads()),
          smb(applicationIdentity(), hosts.hostkqsmb()), lookup(applicationIdentity(), hosts.hostesd()),
          update(hosts.hostupdate()) {}

    EsdApi esd;
    CasApi cas;
    CdsApi cds;
    SmbApi smb;
    LookupApi lookup;
    UpdateApi update;
};

template <class Call>
int CRestApi::withClients(Call&& call) {
    return m_initialized ? call(*m_clients) : REST_ERR_NOT_INITIALIZED;
}

template <class Response, class Call>
int CRestApi::withSignIn(std::string_view operation, Response& response, Call&& call) {
    const std::uint64_t endedBefore = m_signInsEnded;
    // Until the next sign-in the clients still carry the ended one's credentials, and the service would answer them.
    if (const std::uint64_t endedAtSignIn = m_signInsEndedAtSignIn; endedBefore != endedAtSignIn) {
        kLog.warn("{} asked after its sign-in ended, refused,signInsEnded:{}->{}", operation, endedAtSignIn,
                  endedBefore);
        empty(response);
        return REST_ERR_SIGN_IN_ENDED;
    }
    // Nor may the hook hear a "login expired" of the sign-in once it has ended: it would end the next one.
    const SignInOfCalls sentUnder(m_signInsEnded, endedBefore);
    const int status = withClients(std::forward<Call>(call));
    // What the service gave an ended sign-in (a camera's token above all) must not reach a caller, who would keep it.
    if (const std::uint64_t endedAfter = m_signInsEnded; endedAfter != endedBefore) {
        kLog.warn("{} answered after its sign-in ended, dropped,ret:{},signInsEnded:{}->{}", operation, status,
                  endedBefore, endedAfter);
        empty(response);
        return REST_ERR_SIGN_IN_ENDED;
    }
    return status;
}

CRestApi& CRestApi::GetInstance() {
    static CRestApi instance;
    return instance;
}

CRestApi::CRestApi() : m_user(std::make_shared<api::UserData>()) {}

CRestApi::~CRestApi() = default;

int CRestApi::Init(const std::string& clientId, const std::string& clientSecret,
                   const std::filesystem::path& hostFile) {
    const std::lock_guard lock(m_initMutex);
    if (m_initialized)
        return 0;
    std::string text;
    if (!zr::ReadFileToString(hostFile, text))
        return REST_ERR_HOST_FILE_READ;
    api::HostConfig hosts;
    if (const int status = JsonToProto(text, hosts))
        return status;
    m_clients = std::make_unique<Clients>(Identity{clientId, clientSecret}, hosts);
    m_initialized = true;
    return 0;
}

int CRestApi::LoginSmb(api::LoginSmbReq& request, api::LoginSmbResp& response) {
    if (const int status = withClients([&](Clients& clients) { return clients.smb.LoginSmb(request, response); }))
        return status;
    const api::UserData& user = response.data();
    const std::string secret =
        zr::DecryptBase64String(user.secert(), request.timestamp() + request.username(), zr::builtInKey("aesIv"));
    if (secret.empty() || user.productkey().empty()) {
        kLog.error("LoginSmb fail,ret:{}", REST_ERR_PARSE);
        return REST_ERR_PARSE;
    }
    // One lock around all three, so that two sign-ins cannot leave them with different users.
    const std::lock_guard lock(m_userMutex);
    m_user = std::make_shared<api::UserData>(user);
    m_clients->smb.SetClientInfo({user.productkey(), secret, user.token(), user.id(), user.sessionid()});
    m_clients->lookup.SetClientInfo({user.productkey(), secret});
    m_signInsEndedAtSignIn = m_signInsEnded.load();
    return 0;
}

int CRestApi::RegionList(api::RegionListReq& request, api::RegionListResp& response) {
    return withSignIn(__func__, response, [&](Clients& clients) {
        if (!request.has_uid())
            request.set_uid(std::to_string(GetVirtualUid()));
        return clients.cas.RegionList(request, response);
    });
}

int CRestApi::SectionList(const api::SectionEventListReq& request, api::SectionListData& sections) {
    return withSignIn(__func__, sections,
                      [&](Clients& clients) { return walkRegions(clients.cas, clients.cds, request, sections); });
}

int CRestApi::EventList(const api::SectionEventListReq& request, api::EventListData& events) {
    return withSignIn(__func__, events,
                      [&](Clients& clients) { return walkRegions(clients.cas, clients.cds, request, events); });
}

int CRestApi::EventListOfRegion(const std::string& host, api::SectionEventListReq& request,
                                api::EventListResp& response) {
    return withSignIn(__func__, response,
                      [&](Clients& clients) { return clients.cds.EventList(request, response, host); });
}

void CRestApi::EndSignIn() {
    const std::uint64_t ended = ++m_signInsEnded;
    kLog.info("EndSignIn signInsEnded:{}", ended);
}

int CRestApi::LogoutSmb(api::LogoutSmbReq& request, api::LogoutSmbResp& response) {
    return withSignIn(__func__, response, [&](Clients& clients) { return clients.smb.LogoutSmb(request, response); });
}

int CRestApi::GetClientConfig(api::GetClientConfigResp& response) {
    return withClients([&](Clients& clients) { return clients.smb.GetClientConfig(response); });
}

int CRestApi::GetPk(api::GetPkReq& request, api::GetPkResp& response) {
    return withSignIn(__func__, response, [&](Clients& clients) { return clients.smb.GetPk(request, response); });
}

int CRestApi::DelPollSetting(api::DelPollSettingReq& request, api::DelPollSettingResp& response) {
    return withSignIn(__func__, response,
                      [&](Clients& clients) { return clients.smb.DelPollSetting(request, response); });
}

int CRestApi::GetPollSetting(api::GetPollSettingReq& request, api::GetPollSettingResp& response) {
    return withSignIn(__func__, response,
                      [&](Clients& clients) { return clients.smb.GetPollSetting(request, response); });
}

int CRestApi::GetPollSettingInfo(api::GetPollSettingInfoReq& request, api::GetPollSettingInfoResp& response) {
    return withSignIn(__func__, response,
                      [&](Clients& clients) { return clients.smb.GetPollSettingInfo(request, response); });
}

int CRestApi::GetGroupDeviceList(api::GetGroupDeviceListReq& request, api::GetGroupDeviceListResp& response) {
    return withSignIn(__func__, response,
                      [&](Clients& clients) { return clients.smb.GetGroupDeviceList(request, response); });
}

int CRestApi::AddDeviceToGroup(api::GroupDeviceOprReq& request, api::GroupDeviceOprResp& response) {
    return withSignIn(__func__, response,
                      [&](Clients& clients) { return clients.smb.AddDeviceToGroup(request, response); });
}

int CRestApi::DelDeviceFromGroup(api::GroupDeviceOprReq& request, api::GroupDeviceOprResp& response) {
    return withSignIn(__func__, response,
                      [&](Clients& clients) { return clients.smb.DelDeviceFromGroup(request, response); });
}

int CRestApi::GetCameraStar(api::GetDeviceStarReq& request, api::GetDeviceStarResp& response) {
    return withSignIn(__func__, response,
                      [&](Clients& clients) { return clients.smb.GetCameraStar(request, response); });
}

int CRestApi::GetStoreList(api::GetStoreListReq& request, api::GetStoreListResp& response) {
    return withSignIn(__func__, response,
                      [&](Clients& clients) { return clients.smb.GetStoreList(request, response); });
}

int CRestApi::GetDeviceListByStore(api::DeviceListByStoreReq& request, api::DeviceListByStoreResp& response) {
    return withSignIn(__func__, response,
                      [&](Clients& clients) { return clients.smb.GetDeviceListByStore(request, response); });
}

int CRestApi::GetStorePlayLimit(api::GetStoreLimitReq& request, api::GetStoreLimitResp& response) {
    return withSignIn(__func__, response,
                      [&](Clients& clients) { return clients.smb.GetStorePlayLimit(request, response); });
}

int CRestApi::GetDeviceInfo(api::GetDeviceInfoReq& request, api::GetDeviceInfoResp& response) {
    return withSignIn(__func__, response,
                      [&](Clients& clients) { return clients.smb.GetDeviceInfo(request, response); });
}

int CRestApi::UpdateDeviceName(api::UpdateDeviceNameReq& request, api::UpdateDeviceNameResp& response) {
    return withSignIn(__func__, response,
                      [&](Clients& clients) { return clients.smb.UpdateDeviceName(request, response); });
}

int CRestApi::RemoveDevice(api::RemoveDeviceReq& request, api::RemoveDeviceResp& response) {
    return withSignIn(__func__, response,
                      [&](Clients& clients) { return clients.smb.RemoveDevice(request, response); });
}

int CRestApi::CancelShare(api::CancelSharReq& request, api::CancelSharResp& response) {
    return withSignIn(__func__, response, [&](Clients& clients) { return clients.smb.CancelShare(request, response); });
}

int CRestApi::GetUtcTime(api::GetUtcTimeResp& response) {
    return withClients([&](Clients& clients) { return clients.esd.GetUtcTime(response); });
}

int CRestApi::DeviceListById(api::DeviceListByIdReq& request, api::DeviceListResp& response) {
    return withSignIn(__func__, response,
                      [&](Clients& clients) { return clients.esd.DeviceListById(request, response); });
}

int CRestApi::DeviceListByShareId(api::DeviceListByShareIdReq& request, api::DeviceListResp& response) {
    return withSignIn(__func__, response,
                      [&](Clients& clients) { return clients.esd.DeviceListByShareId(request, response); });
}

int CRestApi::DeviceListByUserId(api::DeviceListByUserIdReq& request, api::DeviceListByUserIdResp& response) {
    return withSignIn(__func__, response,
                      [&](Clients& clients) { return clients.esd.DeviceListByUserId(request, response); });
}

int CRestApi::SetAppInfo(api::SetAppInfoReq& request, api::SetAppInfoResp& response) {
    return withSignIn(__func__, response, [&](Clients& clients) { return clients.esd.SetAppInfo(request, response); });
}

int CRestApi::BindWiredCamera(api::BindWiredCameraReq& request, api::BindWiredCameraResp& response) {
    return withSignIn(__func__, response,
                      [&](Clients& clients) { return clients.esd.BindWiredCamera(request, response); });
}

int CRestApi::GetDeviceSetting(api::DeviceSettingReq& request, api::DeviceSettingResp& response) {
    return withSignIn(__func__, response,
                      [&](Clients& clients) { return clients.esd.GetDeviceSetting(request, response); });
}

int CRestApi::SaveDeviceSetting(api::SaveDeviceSettingReq& request, api::SaveDeviceSettingResp& response) {
    return withSignIn(__func__, response,
                      [&](Clients& clients) { return clients.esd.SaveDeviceSetting(request, response); });
}

int CRestApi::RebootDevice(api::RebootDeviceReq& request, api::RebootDeviceResp& response) {
    return withSignIn(__func__, response,
                      [&](Clients& clients) { return clients.esd.RebootDevice(request, response); });
}

int CRestApi::DeviceUnregist(api::DeviceUnregistReq& request, api::DeviceUnregistResp& response) {
    return withSignIn(__func__, response,
                      [&](Clients& clients) { return clients.esd.DeviceUnregist(request, response); });
}

int CRestApi::ShareId2Token(api::ShareId2TokenReq& request, api::ShareId2TokenResp& response) {
    return withSignIn(__func__, response,
                      [&](Clients& clients) { return clients.cas.ShareId2Token(request, response); });
}

int CRestApi::GetRelayIplist(api::RelayIplistReq& request, std::string& replyText) {
    return withSignIn(__func__, replyText,
                      [&](Clients& clients) { return clients.lookup.GetRelayIplist(request, replyText); });
}

int CRestApi::GetRelayIplist(api::RelayIplistReq& request, api::RelayIplistResp& response) {
    return withSignIn(__func__, response,
                      [&](Clients& clients) { return clients.lookup.GetRelayIplist(request, response); });
}

int CRestApi::AssignRelayIp(api::AssignRelayIpReq& request, std::string& replyText) {
    return withSignIn(__func__, replyText,
                      [&](Clients& clients) { return clients.lookup.AssignRelayIp(request, replyText); });
}

int CRestApi::AssignRelayIp(api::AssignRelayIpReq& request, api::AssignRelayIpResp& response) {
    return withSignIn(__func__, response,
                      [&](Clients& clients) { return clients.lookup.AssignRelayIp(request, response); });
}

int CRestApi::CheckUpdate(api::CheckUpdateReq& request, api::CheckUpdateResp& response) {
    return withClients([&](Clients& clients) { return clients.update.CheckUpdate(request, response); });
}

int CRestApi::GetCameraVersion(api::CameraInfoV2Req& request, api::CameraInfoV2Resp& response) {
    return withSignIn(__func__, response,
                      [&](Clients& clients) { return clients.update.GetCameraVersion(request, response); });
}

std::shared_ptr<const api::UserData> CRestApi::user() const {
    return zr::copyLocked(m_userMutex, m_user);
}

api::VirtualUser CRestApi::firstVirtualUser() const {
    const auto record = user();
    return record->storevirusrlist().empty() ? api::VirtualUser() : record->storevirusrlist(0).virtualuser();
}

std::string CRestApi::GetProductKey() const {
    return user()->productkey();
}

std::string CRestApi::GetQrCode() const {
    return user()->qrcode();
}

std::string CRestApi::GetUserId() const {
    return user()->id();
}

std::string CRestApi::GetSessionId() const {
    return user()->sessionid();
}

std::string CRestApi::GetToken() const {
    return user()->token();
}

std::string CRestApi::GetUserName() const {
    return user()->username();
}

std::string CRestApi::GetVirtualUnifiedId() const {
    return firstVirtualUser().unifiedid();
}

std::string CRestApi::GetVirtualUserName() const {
    return firstVirtualUser().username();
}

std::string CRestApi::GetVirtualPassword() const {
    return firstVirtualUser().password();
}

std::string CRestApi::GetVirtualProductKey() const {
    return firstVirtualUser().productkey();
}

std::string CRestApi::GetVirtualStoreId() const {
    return firstVirtualUser().storeid();
}

std::string CRestApi::GetVirtualToken() const {
    return firstVirtualUser().token();
}

int64_t CRestApi::GetVirtualUid() const {
    return firstVirtualUser().uid();
}

int64_t CRestApi::GetVirtualDid() const {
    return firstVirtualUser().did();
}
