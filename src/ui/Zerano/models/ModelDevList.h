#pragma once

#include "TreeItems.h"
#include "src/proto/api/Messages.h"

/// The device picker's tree: a fixed organisation row and a fixed device-list row, which holds the current store's
/// devices and, below them, their channels. GUI thread only.
class ModelDevList : public ModelTree<DeviceNode> {
    Q_OBJECT

public:
    static constexpr int kOrganizationRow = 0;
    static constexpr int kDeviceListRow = 1;

    explicit ModelDevList(QObject* parent = nullptr);

    /// A device of a store's list, without its position and online state.
    static _DEVICE_ITEM_INFO deviceOf(const iot::api::StoreDeviceItem& item);

    void ResetModel();
    /// Names the organisation and empties the device list.
    void InitOrganization(const QString& name);
    void UpdateOrganizationName(const QString& name);
    /// Replaces the children of `parent` and passes their tokens on to the camera cache.
    void UpdateChildDevices(const QModelIndex& parent, const iot::api::DeviceListByStoreResp& reply);

    QVariant data(const QModelIndex& index, int role) const override;

private:
    DeviceNode& nameOrganization(const QString& name);
};
