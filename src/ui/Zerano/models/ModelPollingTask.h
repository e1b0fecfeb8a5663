#pragma once

#include "TreeItems.h"
#include "src/proto/api/Messages.h"

/// The polling plans: one root, the plans under it, each plan's devices under it. GUI thread only.
class ModelPollingTask : public ModelTree<PollingNode> {
    Q_OBJECT

public:
    explicit ModelPollingTask(QObject* parent = nullptr);

    void ResetModel();
    /// Replaces every plan, in a model reset.
    void UpdatePollSettingList(const iot::api::GetPollSettingResp& reply);
    /// Replaces the devices of a plan and passes their tokens on to the camera cache.
    void UpdatePollSettingInfo(const QModelIndex& plan, const iot::api::GetPollSettingInfoResp& reply);
    void RemovePollSetting(const QModelIndex& plan);
    /// True when there is no plan.
    bool IsEmpty() const;
    void UpdateDeviceName(const QString& deviceId, const QString& name);
};
