/*
 * Fills the device picker's tree from server replies. The two top rows are created on every reset
 * and the other methods rely on them being there; store devices are converted by deviceOf() and
 * replace the children of a given row as a whole.
 */
#include "ModelDevList.h"

#include "src/proto/api/SmbApi.pb.h"
#include "src/ui/Zerano/devices/CameraInfo.h"

ModelDevList::ModelDevList(QObject* parent) : ModelTree(parent) {
    ResetModel();
}

_DEVICE_ITEM_INFO ModelDevList::deviceOf(const iot::api::StoreDeviceItem& item) {
    _DEVICE_ITEM_INFO device;
    device.type = item.type();
    device.deviceName = QString::fromStdString(item.devicename());
    device.entryId = QString::fromStdString(item.entryid());
    device.id = QString::fromStdString(item.id());
    device.channelId = QString::fromStdString(item.channelid());
    device.deviceId = QString::fromStdString(item.deviceid());
    device.shareId = QString::fromStdString(item.shareid());
    return device;
}

void ModelDevList::ResetModel() {
    std::vector<_DEVICE_ITEM_INFO> rows(2);
    rows[kOrganizationRow].deviceName = tr("Organization");
    rows[kDeviceListRow].deviceName = tr("Devicelist");
    resetTo(std::move(rows));
}

// Changes the node without telling the views, so the caller must do that: InitOrganization() wraps
// it in a reset, UpdateOrganizationName() announces the one row. The node is dereferenced
// unchecked, which holds as long as the organisation row exists.
DeviceNode& ModelDevList::nameOrganization(const QString& name) {
    DeviceNode& node = *DeviceNode::of(index(kOrganizationRow, 0));
    node.info.deviceName = QStringLiteral("%1(%2)").arg(tr("Organization"), name);
    return node;
}

void ModelDevList::InitOrganization(const QString& name) {
    // One reset covers both changes, so no view sees the new name above the previous devices.
    duringReset([&] {
        nameOrganization(name);
        adoptChildren(index(kDeviceListRow, 0), {});
    });
}

void ModelDevList::UpdateOrganizationName(const QString& name) {
    announceChange(nameOrganization(name));
}

void ModelDevList::UpdateChildDevices(const QModelIndex& parent, const iot::api::DeviceListByStoreResp& reply) {
    if (!parent.isValid())
        return;
    std::vector<_DEVICE_ITEM_INFO> devices;
    for (const iot::api::StoreDeviceItem& item : reply.data()) {
        devices.push_back(deviceOf(item));
        // Tokens are passed on before the rows change, so whoever reacts to the new rows finds
        // them already updated.
        zr::UpdateCameraToken(item.deviceid(), item.token());
    }
    replaceChildren(parent, std::move(devices));
}

QVariant ModelDevList::data(const QModelIndex& index, int role) const {
    // A tooltip shows the same text that a screen reader gets.
    return ModelTree::data(index, role == Qt::ToolTipRole ? Qt::AccessibleTextRole : role);
}
