#include "MgrNetSg.h"

#include "CloudCalls.h"
#include "src/net/CRestApi.h"
#include "src/net/UserSession.h"
#include "src/proto/api/SmbApi.pb.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/models/CoreLog.h"

#include <algorithm>

using namespace iot::api;

namespace {

constexpr std::int64_t kDefaultGroupId = -1;

void rememberAccess(const GroupDeviceItem& item) {
    zr::UpdateCameraToken(item.deviceid(), item.token(), item.shareid());
    SetDeviceName(item.deviceid(), item.devicename());
    const auto shareToken = zr::exchangeShareToken(item.shareid(), item.token());
    if (shareToken && !item.shareid().empty())
        zr::UpdateCameraToken(item.deviceid(), *shareToken);
}

/// The device service has the name that the camera's owner gave it.
ZrStatus refreshName(GroupDeviceItem& item) {
    DeviceListByShareIdReq request;
    request.set_token(item.token());
    request.add_shareids(item.shareid());
    DeviceListResp devices;
    const ZrStatus status = zr::listSharedDevices(request, devices);
    const auto device = std::ranges::find(devices.data(), item.deviceid(), &DeviceInfoItem::deviceid);
    if (device != devices.data().end())
        item.set_devicename(device->devicename().empty() ? device->deviceid() : device->devicename());
    return status;
}

CloudReply<GetGroupDeviceListResp> fetchGroupDevices(const std::string& groupId) {
    GetGroupDeviceListReq request;
    request.set_groupid(groupId);
    CloudReply<GetGroupDeviceListResp> reply;
    reply.status = CRestApi::GetInstance().GetGroupDeviceList(request, reply.message);
    for (GroupDeviceItem& item : *reply.message.mutable_data()) {
        if (reply.status != zr::kStatusOk)
            break;
        rememberAccess(item);
        reply.status = refreshName(item);
    }
    return reply;
}

GroupDeviceOprReq membership(const QString& deviceId, const QString& groupId) {
    GroupDeviceOprReq request;
    request.set_deviceid(deviceId.toStdString());
    request.set_groupid(groupId.toStdString());
    return request;
}

} // namespace

MgrNetSg::MgrNetSg(QObject* parent) : QObject(parent) {}

void MgrNetSg::slotSgGetGroup() {
    m_sessionTime.renew("yyyy_MM_dd-HH_mm_ss_zzz");
    kLog.info("MgrNetSg::m_sessionTime:{}", m_sessionTime.text);
    RESPONSE_SG_GET_GROUP groups;
    groups.groups.push_back({.groupName = tr("Default group").toStdString(), .userId = {}, .id = kDefaultGroupId});
    // No cloud call is needed, but the answer keeps its place behind the earlier replies.
    m_requests.start(
        [] { return zr::kStatusOk; },
        [this, groups, stamp = m_sessionTime](ZrStatus status) { emit signalGetGroupFinish(status, groups, stamp); });
}

void MgrNetSg::slotSgDeviceList(const QString& groupId, const QModelIndex& index) {
    m_requests.startFor(
        index, [id = groupId.toStdString()] { return fetchGroupDevices(id); },
        [this, stamp = m_sessionTime](const QModelIndex& group, const auto& reply) {
            emit signalGetGroupDeviceListFinish(reply.status, group, reply.message, stamp);
        });
}

ZrStatus MgrNetSg::slotSgAddDevice(const QString& deviceId, const QString& groupId, const QString& storeId) {
    GroupDeviceOprReq request = membership(deviceId, groupId);
    request.set_storeid(storeId.toStdString());
    GroupDeviceOprResp response;
    return CRestApi::GetInstance().AddDeviceToGroup(request, response);
}

ZrStatus MgrNetSg::slotSgDelDevice(const QString& deviceId, const QString& groupId) {
    GroupDeviceOprReq request = membership(deviceId, groupId);
    GroupDeviceOprResp response;
    return CRestApi::GetInstance().DelDeviceFromGroup(request, response);
}

ZrStatus MgrNetSg::toggleDevice(const QString& deviceId, const QString& groupId, const QString& storeId) {
    GetDeviceStarReq request;
    request.set_cameraid(deviceId.toStdString());
    GetDeviceStarResp star;
    if (const ZrStatus status = CRestApi::GetInstance().GetCameraStar(request, star); status != zr::kStatusOk)
        return status;
    return star.data() == "0" ? slotSgAddDevice(deviceId, groupId, storeId) : slotSgDelDevice(deviceId, groupId);
}
