#pragma once

#include "src/ui/Zerano/core/requests/MgrNetStore.h"

class ModelDevList;
class ModelStore;
class ZrDataCore;

/// Fills the organisation tree and the device picker's list from the store service. GUI thread only.
class StoreBrowser : public QObject {
public:
    StoreBrowser(ZrDataCore& hub, ModelStore& tree, ModelDevList& list);

    void loadRoot();
    /// The sub-organisations and then the devices of an organisation.
    void loadChildren(const QModelIndex& node);
    /// The devices of an organisation or the channels of a device; either may be named by its device-list node.
    void loadDevices(const QModelIndex& node);
    void removeDevice(const QModelIndex& node);

    MgrNetStore& requests() { return m_requests; }

private:
    void slotStoreListFinish(ZrStatus status, const QModelIndex& node, const iot::api::GetStoreListResp& reply,
                             const SessionStamp& stamp);
    void slotStoreGetDevListFinish(ZrStatus status, const QModelIndex& node,
                                   const iot::api::DeviceListByStoreResp& reply, const SessionStamp& stamp);
    void slotStoreGetDevListByTreeFinish(ZrStatus status, const QModelIndex& node,
                                         const iot::api::DeviceListByStoreResp& reply);
    void onDeviceRemoved(const QModelIndex& node);

    ZrDataCore& m_hub;
    ModelStore& m_tree;
    ModelDevList& m_list;
    MgrNetStore m_requests;
};
