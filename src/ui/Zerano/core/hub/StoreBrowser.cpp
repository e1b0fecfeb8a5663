#include "StoreBrowser.h"

#include "ReplyGate.h"
#include "src/net/RestStatus.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/models/ModelDevList.h"
#include "src/ui/Zerano/models/ModelStore.h"

namespace {

/// Logs the user out when the service no longer knows the session.
bool endsSession(ZrStatus status) {
    // The cloud client passes some codes on as they are and others with its prefix.
    constexpr ZrStatus kServiceCodeSessionGone = 34102;
    if (status != kServiceCodeSessionGone && status != webApiStatus(kServiceCodeSessionGone))
        return false;
    ZrCore::Instance()->RequestLogout();
    return true;
}

} // namespace

StoreBrowser::StoreBrowser(ZrDataCore& hub, ModelStore& tree, ModelDevList& list)
    : m_hub(hub), m_tree(tree), m_list(list) {
    connect(&m_requests, &MgrNetStore::signalStoreListFinish, this, &StoreBrowser::slotStoreListFinish);
    connect(&m_requests, &MgrNetStore::signalStoreGetDeviceListFinish, this, &StoreBrowser::slotStoreGetDevListFinish);
    connect(&m_requests, &MgrNetStore::signalStoreGetDeviceListByTreeFinish, this,
            &StoreBrowser::slotStoreGetDevListByTreeFinish);
    connect(&m_requests, &MgrNetStore::signalRemoveDeviceFinish, this, &StoreBrowser::onDeviceRemoved);
    connect(&m_requests, &MgrNetStore::signalRemoveShareDeviceFinish, this, &StoreBrowser::onDeviceRemoved);
    connect(&tree, &ModelStore::signalGetDeviceList, this, &StoreBrowser::loadDevices);
}

void StoreBrowser::loadRoot() {
    m_tree.ClearModel();
    m_requests.RequestStoreList(m_hub.GetRootStoreId(), {});
}

void StoreBrowser::loadChildren(const QModelIndex& node) {
    const StoreTreeNode* item = StoreTreeNode::of(node);
    if (item && item->info.kind == StoreItemKind::Organization)
        m_requests.RequestStoreList(item->info.storeId, node);
    else
        loadDevices(node);
}

void StoreBrowser::loadDevices(const QModelIndex& node) {
    const StoreTreeNode* organization = StoreTreeNode::of(ModelStore::organizationOf(node));
    if (!organization)
        return;
    kLog.info("RequestStoreGetDevListByTree");
    const QModelIndex owner = StoreTreeNode::of(node)->info.kind == StoreItemKind::DeviceList ? node.parent() : node;
    const _DEVICE_ITEM_INFO& device = StoreTreeNode::of(owner)->info.device;
    const _STORE_ITEM_INFO& store = organization->info;
    m_requests.RequestStoreGetDeviceListByTreeAsync(device.channelId, device.entryId, store.storeId, owner,
                                                    store.userToken, store.virtualUserPK);
    emit m_hub.signalStoreDevicesStart(owner);
}

void StoreBrowser::removeDevice(const QModelIndex& node) {
    const StoreTreeNode* item = StoreTreeNode::of(node);
    if (!item || item->info.kind != StoreItemKind::Device)
        return;
    kLog.info("RequestSgRemoveDevice");
    const QString storeId = StoreTreeNode::of(ModelStore::organizationOf(node))->info.storeId;
    m_requests.RequestRemoveDeviceAsync(storeId, item->info.device.deviceId, item->info.device.shareId, node);
}

void StoreBrowser::slotStoreListFinish(ZrStatus status, const QModelIndex& node,
                                       const iot::api::GetStoreListResp& reply, const SessionStamp& stamp) {
    if (!zr::isReplyWanted(m_hub, "slotStoreListFinish", stamp, m_requests.IsCurrentStoreSessionTime(stamp)) ||
        endsSession(status))
        return;
    if (status == zr::kStatusOk) {
        m_tree.UpdateStoreList(node, reply);
        emit m_hub.signalExpandStoreNode(node);
        if (!node.isValid())
            loadChildren(m_tree.index(0, 0));
    } else {
        kLog.error("slotStoreListFinish fail,ret:{}", status);
        emit m_hub.signalStoreListFailed(node, status);
    }
    emit m_hub.signalOrgStopLoading();
}

void StoreBrowser::slotStoreGetDevListFinish(ZrStatus status, const QModelIndex& node,
                                             const iot::api::DeviceListByStoreResp& reply, const SessionStamp& stamp) {
    if (!zr::isReplyWanted(m_hub, "slotStoreGetDevListFinish", stamp, m_requests.IsCurrentDeviceSessionTime(stamp)) ||
        endsSession(status))
        return;
    if (status == zr::kStatusOk)
        m_list.UpdateChildDevices(node, reply);
    emit m_hub.signalExpandStoreDevNode(node);
    emit m_hub.signalStopLoadingDevice();
}

void StoreBrowser::slotStoreGetDevListByTreeFinish(ZrStatus status, const QModelIndex& node,
                                                   const iot::api::DeviceListByStoreResp& reply) {
    const bool signedIn = zr::isSignedIn(m_hub);
    if (signedIn && status == zr::kStatusOk)
        m_tree.UpdateDeviceListByTree(node, reply);
    else if (signedIn)
        kLog.error("slotStoreGetDevListByTreeFinish fail,ret:{}", status);
    emit m_hub.signalStoreDevicesFinish(node, status);
}

void StoreBrowser::onDeviceRemoved(const QModelIndex& node) {
    ZrCore::Instance()->slotStopVideo(StoreTreeNode::of(node)->info.device.deviceId);
    m_tree.RemoveNode(node);
}
