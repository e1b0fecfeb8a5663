/*
 * Builds the organisation tree from service replies and keeps the counts on its nodes in step.
 * UpdateStoreList() sets the root or the sub-organisations of a node; the latter discards the
 * node's device list and emits signalGetDeviceList(), and UpdateDeviceListByTree() then takes the
 * reply with the devices. A device-list node counts its own children, while an organisation starts
 * from the counts the service sent and is then moved by the differences between successive device
 * lists. Lookups and updates by id go through walk().
 */
#include "ModelStore.h"

#include "ModelDevList.h"
#include "src/proto/api/SmbApi.pb.h"

#include <algorithm>

namespace {

// Significant digits, as the 'g' format counts them. A decimal coordinate of up to 15 digits
// passes through a double unchanged, so 116.397128 stays 116.397128.
constexpr int kCoordinateDigits = 15;
// Digits after the point, as the 'f' format counts them, so 39.5 becomes 39.500000.
constexpr int kPickedDecimals = 6;

/// The root and its children arrive as two message types with the same fields.
template <typename Store>
_STORE_ITEM_INFO organizationInfo(const Store& store) {
    _STORE_ITEM_INFO info;
    info.kind = StoreItemKind::Organization;
    info.name = QString::fromStdString(store.storename());
    info.storeId = QString::fromStdString(store.storeid());
    info.shortToken = QString::fromStdString(store.shorttoken());
    info.userName = QString::fromStdString(store.username());
    info.userToken = QString::fromStdString(store.usertoken());
    info.virtualUserPK = QString::fromStdString(store.virtualuserpk());
    info.onlineCount = store.deviceonlinecount();
    info.deviceCount = store.devicecount();
    info.longitude = QString::fromStdString(store.longitude());
    info.latitude = QString::fromStdString(store.latitude());
    info.hasChildren = store.haschild();
    return info;
}

_STORE_ITEM_INFO deviceListInfo() {
    _STORE_ITEM_INFO info;
    info.kind = StoreItemKind::DeviceList;
    info.name = ModelDevList::tr("Devicelist");
    info.hasChildren = true;
    return info;
}

_STORE_ITEM_INFO deviceInfo(const iot::api::StoreDeviceItem& item) {
    _STORE_ITEM_INFO info;
    info.kind = StoreItemKind::Device;
    info.device = ModelDevList::deviceOf(item);
    info.device.longitude = QString::number(item.longitude(), 'g', kCoordinateDigits);
    info.device.latitude = QString::number(item.latitude(), 'g', kCoordinateDigits);
    // Every other status text counts as offline.
    info.device.online = item.onlinestatus() == "available";
    return info;
}

// False for an invalid index, so callers may pass a parent or a first row that does not exist.
bool isKind(const QModelIndex& index, StoreItemKind kind) {
    return index.isValid() && StoreTreeNode::of(index)->info.kind == kind;
}

} // namespace

ModelStore::ModelStore(QObject* parent) : ModelTree(parent) {}

void ModelStore::UpdateStoreList(const QModelIndex& parent, const iot::api::GetStoreListResp& reply) {
    // A reply without a store leaves the tree and its counts as they are.
    if (reply.data().empty())
        return;
    const iot::api::StoreNode& store = reply.data(0);
    if (!parent.isValid()) {
        // Only the root itself is set here; its sub-organisations come with a call that passes its
        // index.
        resetTo({organizationInfo(store)});
        return;
    }

    std::vector<_STORE_ITEM_INFO> children;
    for (const iot::api::StoreChildItem& child : store.child()) {
        children.push_back(organizationInfo(child));
        // A store with devices but no sub-organisations must be expandable too, since its
        // device-list node appears below it.
        children.back().hasChildren = child.haschild() || child.devicecount() > 0;
    }
    if (StoreTreeNode& node = *StoreTreeNode::of(parent); node.info.kind == StoreItemKind::Organization) {
        node.info.onlineCount = store.deviceonlinecount();
        node.info.deviceCount = store.devicecount();
        // The counts just stored are the service's newest, so the next device list is the base for
        // later differences and must not be added to them.
        node.info.devicesLoaded = false;
        announceChange(node);
    }
    // This removes the device-list node along with the old sub-organisations, so the signal that
    // asks for the devices has to come after it.
    replaceChildren(parent, std::move(children));
    emit signalGetDeviceList(parent);
}

void ModelStore::UpdateDeviceListByTree(const QModelIndex& index, const iot::api::DeviceListByStoreResp& reply) {
    if (!index.isValid())
        return;
    const QModelIndex owner = isKind(index, StoreItemKind::DeviceList) ? index.parent() : index;
    // Taken before the filling, which replaces or removes the list these counts are read from.
    const ListCounts before = listCounts(owner);
    if (isKind(index, StoreItemKind::DeviceList))
        fillDeviceList(index, reply);
    else
        fillOwnerList(index, reply);
    followListCounts(owner, before);
}

void ModelStore::fillOwnerList(const QModelIndex& index, const iot::api::DeviceListByStoreResp& reply) {
    // A device list can only be at row 0, because prependChild() puts it there, ahead of the
    // sub-organisations.
    const bool hasList = isKind(this->index(0, 0, index), StoreItemKind::DeviceList);
    if (reply.data().empty()) {
        if (hasList)
            removeChild(index, 0);
        return;
    }
    if (!hasList) {
        // A node that had nothing below it, such as a device whose channels arrive, becomes
        // expandable.
        StoreTreeNode::of(index)->info.hasChildren = true;
        prependChild(index, deviceListInfo());
    }
    fillDeviceList(this->index(0, 0, index), reply);
}

ModelStore::ListCounts ModelStore::listCounts(const QModelIndex& owner) const {
    const QModelIndex list = index(0, 0, owner);
    // Without a list both counts are 0, so removing a list later shows up as the loss of all its
    // devices.
    if (!isKind(list, StoreItemKind::DeviceList))
        return {};
    const _STORE_ITEM_INFO& info = StoreTreeNode::of(list)->info;
    return {.devices = info.deviceCount, .online = info.onlineCount};
}

/// An organisation's own counts come from the service with its store list, its devices counted in. A later list of its
/// devices, after cameras were added or removed elsewhere, changes them by what it changed.
void ModelStore::followListCounts(const QModelIndex& owner, ListCounts before) {
    if (!isKind(owner, StoreItemKind::Organization))
        return;
    _STORE_ITEM_INFO& store = StoreTreeNode::of(owner)->info;
    // The first list since the service counted only sets the flag, as its devices are in the
    // counts already. Later ones apply the difference: with 8 devices counted and a list going
    // from 3 to 5, the organisation gets 8 + 5 - 3 = 10.
    if (std::exchange(store.devicesLoaded, true)) {
        const ListCounts after = listCounts(owner);
        store.deviceCount = std::max(store.deviceCount + after.devices - before.devices, 0);
        store.onlineCount = std::max(store.onlineCount + after.online - before.online, 0);
        announceChange(*StoreTreeNode::of(owner));
    }
}

void ModelStore::fillDeviceList(const QModelIndex& list, const iot::api::DeviceListByStoreResp& reply) {
    std::vector<_STORE_ITEM_INFO> devices;
    for (const iot::api::StoreDeviceItem& item : reply.data())
        devices.push_back(deviceInfo(item));
    StoreTreeNode& node = *StoreTreeNode::of(list);
    // Set before the rows change, so that a view reacting to the row signals finds the list marked
    // as loaded.
    node.info.devicesLoaded = true;
    replaceChildren(list, std::move(devices));
    // Has to follow replaceChildren(), since it counts the children that are there now.
    recount(node);
}

void ModelStore::recount(StoreTreeNode& list) {
    list.info.deviceCount = static_cast<int>(list.children.size());
    list.info.onlineCount = static_cast<int>(
        std::ranges::count_if(list.children, [](const auto& node) { return node->info.device.online; }));
    announceChange(list);
}

void ModelStore::RemoveChildren(const QModelIndex& index) {
    // In ModelTree an invalid index stands for the top level, so without this test the whole tree
    // would go.
    if (index.isValid())
        removeAllChildren(index);
}

void ModelStore::RemoveNode(const QModelIndex& index) {
    if (!isKind(index, StoreItemKind::Device))
        return;
    const QModelIndex list = index.parent();
    // Read now, since removeChild() destroys the node.
    const int wasOnline = StoreTreeNode::of(index)->info.device.online ? 1 : 0;
    removeChild(list, index.row());
    recount(*StoreTreeNode::of(list));

    // The service's counts of the organisation included the device.
    if (isKind(list.parent(), StoreItemKind::Organization)) {
        StoreTreeNode& store = *StoreTreeNode::of(list.parent());
        store.info.deviceCount = std::max(store.info.deviceCount - 1, 0);
        store.info.onlineCount = std::max(store.info.onlineCount - wasOnline, 0);
        announceChange(store);
    }
}

void ModelStore::ClearModel() {
    resetTo({});
}

QModelIndex ModelStore::FindStoreNode(const QString& storeId) const {
    return findOrganization(&_STORE_ITEM_INFO::storeId, storeId);
}

QModelIndex ModelStore::FindStoreNodeByShortToken(const QString& shortToken) const {
    return findOrganization(&_STORE_ITEM_INFO::shortToken, shortToken);
}

QModelIndex ModelStore::findOrganization(QString _STORE_ITEM_INFO::*field, const QString& value) const {
    QModelIndex found;
    walk([&](StoreTreeNode& node) {
        // The search goes down through organisations alone and passes over device lists with
        // everything below them.
        if (node.info.kind != StoreItemKind::Organization)
            return Walk::Skip;
        if (node.info.*field != value)
            return Walk::Descend;
        found = indexOf(node);
        return Walk::Stop;
    });
    return found;
}

QModelIndex ModelStore::organizationOf(QModelIndex index) {
    // Ends with an invalid index when no organisation is found on the way up.
    while (index.isValid() && !isKind(index, StoreItemKind::Organization))
        index = index.parent();
    return index;
}

void ModelStore::UpdateCoordinate(const COORDINATE_INFO& coordinates) {
    // Generic, because an organisation keeps its coordinates in its own info and a device in the
    // nested device record.
    const auto place = [&](StoreTreeNode& node, auto& located) {
        located.longitude = QString::number(coordinates.lon, 'f', kPickedDecimals);
        located.latitude = QString::number(coordinates.lat, 'f', kPickedDecimals);
        announceChange(node);
    };
    walk([&](StoreTreeNode& node) {
        if (node.info.kind == StoreItemKind::Device) {
            // Matched by the record id, not by the deviceId that UpdateDeviceName() compares.
            if (node.info.device.id == coordinates.id)
                place(node, node.info.device);
            return Walk::Skip;
        }
        if (node.info.kind == StoreItemKind::Organization && node.info.storeId == coordinates.id)
            place(node, node.info);
        return Walk::Descend;
    });
}

void ModelStore::UpdateDeviceName(const QString& deviceId, const QString& name) {
    walk([&](StoreTreeNode& node) {
        if (node.info.kind != StoreItemKind::Device)
            return Walk::Descend;
        if (node.info.device.deviceId != deviceId)
            return Walk::Skip;
        node.info.device.deviceName = name;
        announceChange(node);
        return Walk::Stop;
    });
}

QVariant ModelStore::data(const QModelIndex& index, int role) const {
    // The base class answers only the accessible text, which is the node's label, so the tooltip
    // borrows it.
    return ModelTree::data(index, role == Qt::ToolTipRole ? Qt::AccessibleTextRole : role);
}
