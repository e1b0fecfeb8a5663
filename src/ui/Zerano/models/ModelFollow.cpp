/*
 * Builds the follow tree level by level: a reset leaves only the root, UpdateGroupList() puts
 * groups under it, and UpdateGroupDevices() puts devices under a group. Each update replaces all
 * children of the parent it is given and does nothing for an invalid one. The helper firstGroup()
 * serves the methods that concern only the first group.
 */
#include "ModelFollow.h"

#include "src/net/UserSession.h"
#include "src/proto/api/SmbApi.pb.h"

ModelFollow::ModelFollow(QObject* parent) : ModelTree(parent) {
    ResetModel();
    connect(this, &ModelFollow::signalResetModel, this, &ModelFollow::ResetModel);
}

void ModelFollow::ResetModel() {
    _FOLLOW_ITEM_INFO root;
    root.name = tr("Special focus");
    root.isGroup = true;
    resetTo({root});
}

void ModelFollow::UpdateGroupList(const QModelIndex& parent, const RESPONSE_SG_GET_GROUP& reply) {
    if (!parent.isValid())
        return;
    std::vector<_FOLLOW_ITEM_INFO> groups;
    for (const SG_GROUP_ITEM& item : reply.groups) {
        _FOLLOW_ITEM_INFO& group = groups.emplace_back();
        group.name = QString::fromStdString(item.groupName);
        // The numeric id is kept as text, the form in which GetFirstGroupId() hands it out.
        group.groupId = QString::number(item.id);
        group.viewMode = _FOLLOW_ITEM_INFO::kCardMode;
        group.isGroup = true;
    }
    replaceChildren(parent, std::move(groups));
}

void ModelFollow::UpdateGroupDevices(const QModelIndex& parent, const iot::api::GetGroupDeviceListResp& reply) {
    if (!parent.isValid())
        return;
    std::vector<_FOLLOW_ITEM_INFO> devices;
    for (const iot::api::GroupDeviceItem& item : reply.data()) {
        // A name already known to the client wins over the one in the reply, which is used only
        // when the lookup gives an empty text.
        const std::string knownName = GetDeviceName(item.deviceid());
        _FOLLOW_ITEM_INFO& device = devices.emplace_back();
        device.name = QString::fromStdString(knownName.empty() ? item.devicename() : knownName);
        device.deviceId = QString::fromStdString(item.deviceid());
    }
    replaceChildren(parent, std::move(devices));
}

void ModelFollow::ChangeViewMode(const QModelIndex& index) {
    FollowNode* node = FollowNode::of(index);
    if (!node)
        return;
    // Any mode other than the list counts as cards here, so the first flip of a new group leads to
    // the list.
    const bool wasList = node->info.viewMode == _FOLLOW_ITEM_INFO::kListMode;
    node->info.viewMode = wasList ? _FOLLOW_ITEM_INFO::kCardMode : _FOLLOW_ITEM_INFO::kListMode;
    if (!node->children.empty()) {
        // The device rows change their height.
        emit layoutAboutToBeChanged({index});
        emit layoutChanged({index});
    }
    // The group's own row shows the mode too, so it is announced even when it has no devices and
    // the layout stays as it was.
    announceChange(*node);
}

FollowNode* ModelFollow::firstGroup() const {
    // The inner index is the root, the outer one its first child. Without groups there is no such
    // child, and callers must expect null.
    return FollowNode::of(index(0, 0, index(0, 0)));
}

QString ModelFollow::GetFirstGroupId() const {
    const FollowNode* group = firstGroup();
    return group ? group->info.groupId : QString();
}

void ModelFollow::UpdateDeviceName(const QString& deviceId, const QString& name) {
    const FollowNode* group = firstGroup();
    if (!group)
        return;
    // The search does not stop at the first match, so a device listed twice is renamed in both
    // rows.
    for (const auto& device : group->children) {
        if (device->info.deviceId == deviceId)
            device->info.name = name;
    }
}
