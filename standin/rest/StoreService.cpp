/*
 * Answers the store-management requests: the store tree, the devices of a store, the details of
 * one device, the play limit, renaming and removal. Each path is registered with the signedIn
 * check ahead of its handler, and the handlers work on the shared records that the call carries.
 * The two that change a device look it up first, check the form, alter the records and only then
 * report the change through the call.
 */
#include "Services.h"
#include "src/proto/api/SmbApi.pb.h"

#include <algorithm>

namespace standin::rest {

using namespace iot::api;

namespace {

enum ItemType { kCameraItem = 0, kRecorderItem = 1 };

/// `Item` is a StoreNode or a StoreChildItem, which have these fields in common.
template <class Item>
void describeStore(const Records& records, const Store& store, Item& item) {
    // Counts direct children only: a grandchild names another store as its parent and is left out.
    const auto children = static_cast<int>(std::ranges::count(records.stores, store.id, &Store::parentId));
    item.set_haschild(children > 0);
    item.set_childcount(children);
    for (const Device& device : records.devices) {
        // A device behind a recorder is skipped, so a recorder's channels do not add to the
        // store's count.
        if (device.storeId != store.id || !device.recorderId.empty())
            continue;
        // Adds to the item's own counters, so the item must come in fresh; a second call on it
        // would count twice.
        item.set_devicecount(item.devicecount() + 1);
        item.set_deviceonlinecount(item.deviceonlinecount() + (device.online ? 1 : 0));
    }
    item.set_storeid(store.id);
    item.set_storename(store.name);
    item.set_username(store.user.username);
    item.set_usertoken(store.user.token);
    item.set_unifiedid(store.user.unifiedId);
    item.set_shorttoken(store.user.shortToken);
    item.set_virtualuserpk(records.ownCameras.key);
    item.set_longitude(std::to_string(store.longitude));
    item.set_latitude(std::to_string(store.latitude));
}

void storeList(Call& call, GetStoreListResp& response) {
    const Store& store = call.store(call.form["storeId"]);
    StoreNode& node = *response.add_data();
    describeStore(call.records, store, node);
    // The tree goes one level down. A grandchild shows only in its parent's child count, without a
    // node of its own.
    for (const Store& child : call.records.stores) {
        if (child.parentId == store.id)
            describeStore(call.records, child, *node.add_child());
    }
}

void deviceList(Call& call, DeviceListByStoreResp& response) {
    const Store& store = call.store(call.form["storeId"]);
    // A recorder's entry id is its device id. Channels are asked for under whichever store is current.
    const std::string& recorderId = call.form["entryId"];
    for (const Device& device : call.records.devices) {
        // With an entry id, only that recorder's channels match and the store plays no part.
        // Without one, the first test drops every channel and the second keeps to the current
        // store.
        if (device.recorderId != recorderId || (recorderId.empty() && device.storeId != store.id))
            continue;
        StoreDeviceItem& item = *response.add_data();
        item.set_type(device.isRecorder ? kRecorderItem : kCameraItem);
        item.set_id(std::to_string(device.number));
        item.set_entryid(device.isRecorder ? device.id : device.recorderId);
        // Uses the id set above, so that must come first: device number 7 gets "channel-7".
        item.set_channelid("channel-" + item.id());
        item.set_deviceid(device.id);
        item.set_devicename(device.name);
        item.set_token(device.token);
        item.set_shareid(device.shareId);
        item.set_onlinestatus(availability(device));
        item.set_longitude(device.longitude);
        item.set_latitude(device.latitude);
    }
}

void deviceInfo(Call& call, GetDeviceInfoResp& response) {
    // An unknown id is no error here; the answer just has no data.
    if (const Device* device = call.records.device(call.form["deviceId"])) {
        DeviceListItem& item = *response.add_data();
        describeDevice(*device, item);
        item.set_onlinestatus(device->online ? "1" : "0");
        item.set_token(device->token);
    }
}

void playLimit(Call& call, GetStoreLimitResp& response) {
    response.mutable_data()->set_flag(call.records.playLimit > 0);
}

void rename(Call& call, UpdateDeviceNameResp&) {
    Device& device = call.device(call.form["deviceId"]);
    require(!call.form["deviceName"].empty(), kBadArgument, "empty name");
    device.name = call.form["deviceName"];
    call.changed(Change::Kind::Renamed, device);
}

/// An own device is removed without a share id, a shared one is given up with its own.
template <class Response>
void remove(Call& call, Response&) {
    // A copy, as the record is gone after removeDevice but the change is still reported with the
    // device.
    const Device device = call.device(call.form["deviceId"]);
    require(device.shareId == call.form["shareId"], kBadArgument, "wrong share id");
    call.records.removeDevice(device.id);
    call.changed(Change::Kind::Removed, device);
}

} // namespace

void addStoreService(Operations& operations) {
    operations.add("/app/v1/store/list", signedIn, storeList);
    operations.add("/v1/store/getDeviceList", signedIn, deviceList);
    operations.add("/v1/sg/get/deviceInfo", signedIn, deviceInfo);
    operations.add("/v1/store/getLimit", signedIn, playLimit);
    operations.add("/v1/store/updateDeviceName", signedIn, rename);
    operations.add("/v1/device/delete", signedIn, remove<RemoveDeviceResp>);
    operations.add("/v1/device/share/cancel", signedIn, remove<CancelSharResp>);
}

} // namespace standin::rest
