/*
 * Turns the replies about polling plans into a tree under a fixed root. The plan list rebuilds the
 * level below the root; the devices of a plan are filled in later through that plan's index.
 * ResetModel() already runs in the constructor, so the root exists whenever another method asks
 * for index(0, 0).
 */
#include "ModelPollingTask.h"

#include "src/proto/api/SmbApi.pb.h"
#include "src/ui/Zerano/devices/CameraInfo.h"

ModelPollingTask::ModelPollingTask(QObject* parent) : ModelTree(parent) {
    ResetModel();
}

void ModelPollingTask::ResetModel() {
    _POLLING_ITEM_INFO root;
    root.name = tr("Loop plan");
    root.isPlan = true;
    resetTo({root});
}

void ModelPollingTask::UpdatePollSettingList(const iot::api::GetPollSettingResp& reply) {
    std::vector<_POLLING_ITEM_INFO> plans;
    for (const iot::api::PollSettingItem& item : reply.data().result()) {
        _POLLING_ITEM_INFO& plan = plans.emplace_back();
        plan.name = QString::fromStdString(item.name());
        plan.planId = QString::fromStdString(item.id());
        plan.interval = item.intervaltime();
        plan.deviceCount = item.count();
        plan.isPlan = true;
    }
    // adoptChildren() announces no rows itself, hence the reset. The old plan nodes are destroyed
    // here, so indexes to them must not be used afterwards.
    duringReset([&] { adoptChildren(index(0, 0), std::move(plans)); });
}

void ModelPollingTask::UpdatePollSettingInfo(const QModelIndex& plan, const iot::api::GetPollSettingInfoResp& reply) {
    if (!plan.isValid())
        return;
    std::vector<_POLLING_ITEM_INFO> devices;
    for (const iot::api::PollSettingInfoDeviceItem& item : reply.data().devicelist()) {
        zr::UpdateCameraToken(item.deviceid(), item.virtualusertoken());
        _POLLING_ITEM_INFO& device = devices.emplace_back();
        device.name = QString::fromStdString(item.devicename());
        device.deviceId = QString::fromStdString(item.deviceid());
    }
    replaceChildren(plan, std::move(devices));

    PollingNode& node = *PollingNode::of(plan);
    // The count that came with the plan list gives way to the number of devices just listed.
    node.info.deviceCount = rowCount(plan);
    announceChange(node);
}

void ModelPollingTask::RemovePollSetting(const QModelIndex& plan) {
    // Neither the root nor an invalid index has a valid parent, so both are ignored.
    if (plan.parent().isValid())
        removeChild(plan.parent(), plan.row());
}

bool ModelPollingTask::IsEmpty() const {
    return rowCount(index(0, 0)) == 0;
}

void ModelPollingTask::UpdateDeviceName(const QString& deviceId, const QString& name) {
    // The walk goes on after a match, since a device may stand under several plans.
    walk([&](PollingNode& node) {
        if (!node.info.isPlan && node.info.deviceId == deviceId)
            node.info.name = name;
        return Walk::Descend;
    });
}
