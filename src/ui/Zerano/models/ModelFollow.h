#pragma once

#include "FollowGroups.h"
#include "TreeItems.h"
#include "src/proto/api/Messages.h"

/// The follow list: one root, the groups under it, the followed devices under each group. GUI thread only.
class ModelFollow : public ModelTree<FollowNode> {
    Q_OBJECT

public:
    explicit ModelFollow(QObject* parent = nullptr);

    void ResetModel();
    void UpdateGroupList(const QModelIndex& parent, const RESPONSE_SG_GET_GROUP& reply);
    void UpdateGroupDevices(const QModelIndex& parent, const iot::api::GetGroupDeviceListResp& reply);
    /// Flips a group between cards and a list.
    void ChangeViewMode(const QModelIndex& index);
    /// Empty while there is no group.
    QString GetFirstGroupId() const;
    /// Renames the device in the first group, the only one that devices are added to.
    void UpdateDeviceName(const QString& deviceId, const QString& name);

signals:
    /// Emit it to reset the model.
    void signalResetModel();

private:
    FollowNode* firstGroup() const;
};
