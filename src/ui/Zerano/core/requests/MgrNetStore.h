#pragma once

#include "SessionStamp.h"
#include "src/proto/api/Messages.h"
#include "src/ui/Zerano/core/support/RequestQueue.h"
#include "src/ui/Zerano/devices/ZrTypes.h"

/// Loads the organisation tree and the devices of a store, and removes devices. GUI thread only, signals included. A
/// reply whose node has been removed meanwhile is dropped.
class MgrNetStore : public QObject {
    Q_OBJECT

public:
    explicit MgrNetStore(QObject* parent = nullptr);

    /// Loads the children of a node of ModelStore unless they are being loaded; with an invalid `index` loads the root,
    /// under a new stamp.
    void RequestStoreList(const QString& storeId, const QModelIndex& index);
    /// Loads the devices of a store or, with the first two ids, the channels of a device.
    void RequestStoreGetDeviceListAsync(const QString& channelParentId, const QString& entryId, const QString& storeId,
                                        bool newSession, const QModelIndex& index);
    /// The same with online states, which the device service tells the store's virtual user.
    void RequestStoreGetDeviceListByTreeAsync(const QString& channelParentId, const QString& entryId,
                                              const QString& storeId, const QModelIndex& index, const QString& token,
                                              const QString& accessKey);
    /// Cancels the share of a shared device, removes any other. Only success is signalled.
    void RequestRemoveDeviceAsync(const QString& storeId, const QString& deviceId, const QString& shareId,
                                  const QModelIndex& index);

    bool IsCurrentStoreSessionTime(const SessionStamp& stamp) const { return stamp == m_sessionTimeStore; }
    bool IsCurrentDeviceSessionTime(const SessionStamp& stamp) const { return stamp == m_sessionTimeDevice; }

signals:
    void signalStoreGetDeviceListFinish(ZrStatus status, const QModelIndex& index,
                                        const iot::api::DeviceListByStoreResp& reply, const SessionStamp& stamp);
    void signalStoreListFinish(ZrStatus status, const QModelIndex& index, const iot::api::GetStoreListResp& reply,
                               const SessionStamp& stamp);
    void signalStoreGetDeviceListByTreeFinish(ZrStatus status, const QModelIndex& index,
                                              const iot::api::DeviceListByStoreResp& reply);
    void signalRemoveShareDeviceFinish(const QModelIndex& index);
    void signalRemoveDeviceFinish(const QModelIndex& index);

private:
    SessionStamp m_sessionTimeStore;
    SessionStamp m_sessionTimeDevice;
    RequestQueue m_storeRequests;
    RequestQueue m_deviceRequests;
};
