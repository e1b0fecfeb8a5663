#pragma once

#include "TreeItems.h"
#include "src/proto/api/Messages.h"

/// A position picked on the map page, for the store or the device record with this id.
struct COORDINATE_INFO {
    QString id;
    int type = 0;
    double lon = 0;
    double lat = 0;
};

/// The organisation tree: the account's store at the top; under each organisation its device-list node (row 0, when it
/// has devices) and its sub-organisations. It is filled level by level as the replies arrive. GUI thread only.
class ModelStore : public ModelTree<StoreTreeNode> {
    Q_OBJECT

public:
    explicit ModelStore(QObject* parent = nullptr);

    /// Sets the sub-organisations of `parent`, or the root organisation when it is invalid.
    void UpdateStoreList(const QModelIndex& parent, const iot::api::GetStoreListResp& reply);
    /// Sets the devices of an organisation, of a device-list node or (its channels) of a device.
    void UpdateDeviceListByTree(const QModelIndex& index, const iot::api::DeviceListByStoreResp& reply);
    void RemoveChildren(const QModelIndex& index);
    /// Removes a device node and corrects the counts of its list.
    void RemoveNode(const QModelIndex& index);
    void ClearModel();

    /// The organisation with this id; invalid when it is not in the tree.
    QModelIndex FindStoreNode(const QString& storeId) const;
    /// The organisation whose account has this short token; invalid when it is not in the tree.
    QModelIndex FindStoreNodeByShortToken(const QString& shortToken) const;
    /// The organisation at `index`, or the nearest one above it.
    static QModelIndex organizationOf(QModelIndex index);

    void UpdateCoordinate(const COORDINATE_INFO& coordinates);
    void UpdateDeviceName(const QString& deviceId, const QString& name);

    QVariant data(const QModelIndex& index, int role) const override;

signals:
    /// The sub-organisations of this node have been merged; its devices should be loaded now.
    void signalGetDeviceList(const QModelIndex& index);

private:
    struct ListCounts {
        int devices = 0;
        int online = 0;
    };

    QModelIndex findOrganization(QString _STORE_ITEM_INFO::*field, const QString& value) const;
    void fillOwnerList(const QModelIndex& owner, const iot::api::DeviceListByStoreResp& reply);
    void fillDeviceList(const QModelIndex& list, const iot::api::DeviceListByStoreResp& reply);
    void recount(StoreTreeNode& list);
    ListCounts listCounts(const QModelIndex& owner) const;
    void followListCounts(const QModelIndex& owner, ListCounts before);
};
