#include "MgrNetPoll.h"

#include "CloudCalls.h"
#include "src/net/CRestApi.h"
#include "src/net/UserSession.h"
#include "src/proto/api/SmbApi.pb.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/models/CoreLog.h"

using namespace iot::api;

namespace {

/// Makes the devices of a plan playable, although the user may never have opened their stores.
ZrStatus resolveDevices(const PollSettingInfoData& plan, const std::string& token) {
    DeviceListByShareIdReq shares;
    shares.set_token(token);
    for (const PollSettingInfoDeviceItem& device : plan.devicelist()) {
        SetDeviceName(device.deviceid(), device.devicename());
        if (device.shareid().empty())
            continue;
        shares.add_shareids(device.shareid());
        if (const auto shareToken = zr::exchangeShareToken(device.shareid(), device.virtualusertoken()))
            zr::UpdateCameraToken(device.deviceid(), *shareToken, device.shareid());
    }
    DeviceListResp devices;
    return zr::listSharedDevices(shares, devices);
}

CloudReply<GetPollSettingInfoResp> fetchPlan(const std::string& id, const std::string& token) {
    GetPollSettingInfoReq request;
    request.set_id(id);
    CloudReply<GetPollSettingInfoResp> reply;
    reply.status = CRestApi::GetInstance().GetPollSettingInfo(request, reply.message);
    if (reply.status == zr::kStatusOk && !reply.message.data().devicelist().empty())
        reply.status = resolveDevices(reply.message.data(), token);
    return reply;
}

} // namespace

MgrNetPoll::MgrNetPoll(QObject* parent) : QObject(parent) {}

void MgrNetPoll::GetPollSettingAsync(int currentPage, int pageSize, const QModelIndex& index) {
    m_sessionTime.renew();
    kLog.info("MgrNetPoll::m_sessionTime:{}", m_sessionTime.text);
    m_requests.startFor(
        index,
        [currentPage, pageSize] {
            GetPollSettingReq request;
            request.set_currentpage(std::to_string(currentPage));
            request.set_pagesize(std::to_string(pageSize));
            CloudReply<GetPollSettingResp> reply;
            reply.status = CRestApi::GetInstance().GetPollSetting(request, reply.message);
            return reply;
        },
        [this, stamp = m_sessionTime](const QModelIndex& root, const auto& reply) {
            emit signalGetPollSettingFinish(reply.status, root, reply.message, stamp);
        });
}

void MgrNetPoll::GetPollSettingInfoAsync(const QString& id, const QModelIndex& index, const QString& token) {
    m_requests.startFor(
        index, [planId = id.toStdString(), userToken = token.toStdString()] { return fetchPlan(planId, userToken); },
        [this, stamp = m_sessionTime](const QModelIndex& plan, const auto& reply) {
            emit signalGetPollSettingInfoFinish(reply.status, plan, reply.message, stamp);
        });
}

void MgrNetPoll::DelPollSettingAsync(const QString& id, const QModelIndex& index) {
    m_requests.startFor(
        index,
        [planId = id.toStdString()] {
            DelPollSettingReq request;
            request.set_id(planId);
            DelPollSettingResp response;
            return CRestApi::GetInstance().DelPollSetting(request, response);
        },
        [this](const QModelIndex& plan, ZrStatus status) { emit signalDelPollSettingFinish(status, plan); });
}
