#pragma once

#include "ModelTree.h"

#include <QString>

#include <cstdint>

/// A device of a store's device list.
struct _DEVICE_ITEM_INFO {
    static constexpr int kSingleCamera = 0;

    QString label() const { return deviceName; }
    bool hasChannels() const { return type == 1 || type == 2; }

    int type = 1; ///< kSingleCamera, or 1 and 2 for a device whose channels are
                  ///< its children.
    QString deviceName;
    QString entryId;
    QString id; ///< The record id in the store's list; the map page addresses
                ///< devices by it.
    QString channelId;
    QString deviceId; ///< The id with which the device is played, followed and
                      ///< requested.
    QString shareId;
    QString longitude;
    QString latitude;
    bool online = false;
};

enum class StoreItemKind : std::uint8_t { Organization = 0, DeviceList = 1, Device = 2 };

/// A node of the organisation tree. The tokens are those of the organisation's virtual user.
struct _STORE_ITEM_INFO {
    QString label() const { return kind == StoreItemKind::Device ? device.label() : name; }

    StoreItemKind kind = StoreItemKind::Organization;
    QString name;
    QString storeId;
    QString shortToken;
    QString userName;
    QString userToken;
    int onlineCount = 0;
    int deviceCount = 0;
    QString virtualUserPK;
    QString longitude;
    QString latitude;
    bool hasChildren = false; ///< The node can be expanded.
    /// A device-list node has been filled at least once; an organisation's devices have been listed since the service
    /// last counted them.
    bool devicesLoaded = false;
    _DEVICE_ITEM_INFO device; ///< Of device nodes only.
};

/// The root, a group or a device of the follow list.
struct _FOLLOW_ITEM_INFO {
    static constexpr int kListMode = 0;
    static constexpr int kCardMode = 1;

    QString label() const { return name; }

    QString name;
    QString deviceId;
    QString groupId;
    int viewMode = kListMode; ///< Of a group: how its devices are shown.
    bool isGroup = false;     ///< True on the root too.
};

/// The root, a plan or a device of the polling plans.
struct _POLLING_ITEM_INFO {
    QString label() const { return name; }

    QString name;
    QString planId;
    QString deviceId;
    bool deleting = false; ///< A request to delete the plan is in flight.
    int interval = 0;      ///< Seconds between two cycles of the plan.
    int onlineCount = 0;
    int deviceCount = 0;
    bool isPlan = false; ///< True on the root too.
};

using DeviceNode = MODEL_TREE_ITEM<_DEVICE_ITEM_INFO>;
using StoreTreeNode = MODEL_TREE_ITEM<_STORE_ITEM_INFO>;
using FollowNode = MODEL_TREE_ITEM<_FOLLOW_ITEM_INFO>;
using PollingNode = MODEL_TREE_ITEM<_POLLING_ITEM_INFO>;
