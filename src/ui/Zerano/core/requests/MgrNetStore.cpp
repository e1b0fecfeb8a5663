#include "MgrNetStore.h"

#include "CloudCalls.h"
#include "src/net/CRestApi.h"
#include "src/net/UserSession.h"
#include "src/proto/api/SmbApi.pb.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/models/CoreLog.h"
#include "src/ui/Zerano/models/TreeItems.h"

#include <algorithm>

using namespace iot::api;

namespace {

using DeviceListReply = CloudReply<DeviceListByStoreResp>;

DeviceListByStoreReq deviceListRequest(const QString& channelParentId, const QString& entryId, const QString& storeId) {
    DeviceListByStoreReq request;
    request.set_storeid(storeId.toStdString());
    request.set_entryid(entryId.toStdString());
    request.set_channelparentid(channelParentId.toStdString());
    return request;
}

DeviceListReply fetchDevices(DeviceListByStoreReq request) {
    DeviceListReply reply;
    reply.status = CRestApi::GetInstance().GetDeviceListByStore(request, reply.message);
    for (const StoreDeviceItem& item : reply.message.data())
        SetDeviceName(item.deviceid(), item.devicename());
    return reply;
}

DeviceListReply fetchDevicesForList(const DeviceListByStoreReq& request) {
    DeviceListReply reply = fetchDevices(request);
    for (const StoreDeviceItem& item : reply.message.data()) {
        if (!item.shareid().empty())
            zr::UpdateCameraToken(item.deviceid(), item.token(), item.shareid());
    }
    return reply;
}

/// The store service knows all there is to know about a named GB28181 camera.
bool needsDeviceService(const StoreDeviceItem& item) {
    const bool isNamedGbDevice = item.deviceid().find("gb") != std::string::npos && !item.devicename().empty();
    return item.type() == _DEVICE_ITEM_INFO::kSingleCamera && !isNamedGbDevice;
}

void copyOnlineStates(const DeviceListResp& devices, DeviceListByStoreResp& store) {
    for (StoreDeviceItem& item : *store.mutable_data()) {
        const auto device = std::ranges::find(devices.data(), item.deviceid(), &DeviceInfoItem::deviceid);
        if (item.type() == _DEVICE_ITEM_INFO::kSingleCamera && device != devices.data().end())
            item.set_onlinestatus(device->onlinestatus());
    }
}

DeviceListReply fetchDevicesForTree(const DeviceListByStoreReq& request, DeviceListByShareIdReq shares) {
    DeviceListReply reply = fetchDevices(request);
    for (const StoreDeviceItem& item : reply.message.data()) {
        zr::UpdateCameraToken(item.deviceid(), item.token(), item.shareid());
        if (!item.shareid().empty())
            shares.add_shareids(item.shareid());
    }
    if (reply.status == zr::kStatusOk && std::ranges::any_of(reply.message.data(), needsDeviceService)) {
        DeviceListResp devices;
        reply.status = zr::listSharedDevices(shares, devices);
        copyOnlineStates(devices, reply.message);
    }
    return reply;
}

ZrStatus removeDevice(const std::string& storeId, const std::string& deviceId) {
    RemoveDeviceReq request;
    request.set_storeid(storeId);
    request.set_deviceid(deviceId);
    RemoveDeviceResp response;
    return CRestApi::GetInstance().RemoveDevice(request, response);
}

ZrStatus cancelShare(const std::string& storeId, const std::string& deviceId, const std::string& shareId) {
    CancelSharReq request;
    request.set_storeid(storeId);
    request.set_deviceid(deviceId);
    request.set_shareid(shareId);
    CancelSharResp response;
    return CRestApi::GetInstance().CancelShare(request, response);
}

} // namespace

MgrNetStore::MgrNetStore(QObject* parent) : QObject(parent) {}

void MgrNetStore::RequestStoreList(const QString& storeId, const QModelIndex& index) {
    if (!index.isValid()) {
        m_sessionTimeStore.renew();
        kLog.info("MgrNetStore::m_sessionTimeStore:{}", m_sessionTimeStore.text);
    } else if (std::exchange(StoreTreeNode::of(index)->loading, true)) {
        return;
    }

    m_storeRequests.startFor(
        index,
        [id = storeId.toStdString()] {
            GetStoreListReq request;
            request.set_storeid(id);
            CloudReply<GetStoreListResp> reply;
            reply.status = CRestApi::GetInstance().GetStoreList(request, reply.message);
            return reply;
        },
        [this, stamp = m_sessionTimeStore](const QModelIndex& node, const auto& reply) {
            if (node.isValid())
                StoreTreeNode::of(node)->loading = false;
            emit signalStoreListFinish(reply.status, node, reply.message, stamp);
        });
}

void MgrNetStore::RequestStoreGetDeviceListAsync(const QString& channelParentId, const QString& entryId,
                                                 const QString& storeId, bool newSession, const QModelIndex& index) {
    if (newSession) {
        m_sessionTimeDevice.renew();
        kLog.info("MgrNetStore::m_sessionTimeDevice:{}", m_sessionTimeDevice.text);
    }
    m_deviceRequests.startFor(
        index,
        [request = deviceListRequest(channelParentId, entryId, storeId)] { return fetchDevicesForList(request); },
        [this, stamp = m_sessionTimeDevice](const QModelIndex& node, const DeviceListReply& reply) {
            emit signalStoreGetDeviceListFinish(reply.status, node, reply.message, stamp);
        });
}

void MgrNetStore::RequestStoreGetDeviceListByTreeAsync(const QString& channelParentId, const QString& entryId,
                                                       const QString& storeId, const QModelIndex& index,
                                                       const QString& token, const QString& accessKey) {
    DeviceListByShareIdReq shares;
    shares.set_token(token.toStdString());
    shares.set_accesskey(accessKey.toStdString());
    m_deviceRequests.startFor(
        index,
        [request = deviceListRequest(channelParentId, entryId, storeId), shares] {
            return fetchDevicesForTree(request, shares);
        },
        [this](const QModelIndex& node, const DeviceListReply& reply) {
            emit signalStoreGetDeviceListByTreeFinish(reply.status, node, reply.message);
        });
}

void MgrNetStore::RequestRemoveDeviceAsync(const QString& storeId, const QString& deviceId, const QString& shareId,
                                           const QModelIndex& index) {
    m_deviceRequests.startFor(
        index,
        [store = storeId.toStdString(), device = deviceId.toStdString(), share = shareId.toStdString()] {
            return share.empty() ? removeDevice(store, device) : cancelShare(store, device, share);
        },
        [this, isShared = !shareId.isEmpty()](const QModelIndex& node, ZrStatus status) {
            if (status != zr::kStatusOk)
                return;
            if (isShared)
                emit signalRemoveShareDeviceFinish(node);
            else
                emit signalRemoveDeviceFinish(node);
        });
}
