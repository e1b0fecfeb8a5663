#pragma once

#include "src/ui/Zerano/core/requests/MgrNetSg.h"

class ModelFollow;
class ZrDataCore;

/// Keeps the follow model in step with the service. GUI thread only.
class FollowList : public QObject {
public:
    FollowList(ZrDataCore& hub, ModelFollow& model);

    /// Loads the groups afresh, and then the devices of the first.
    void reload();
    void loadGroup(const QModelIndex& group);
    void toggle(const QString& deviceId);
    void unfollow(const QString& deviceId);

    MgrNetSg& requests() { return m_requests; }

private:
    void change(std::function<ZrStatus()> request);
    void slotSgGetGroupFinish(ZrStatus status, const RESPONSE_SG_GET_GROUP& reply, const SessionStamp& stamp);
    void slotSgDeviceListFinish(ZrStatus status, const QModelIndex& group,
                                const iot::api::GetGroupDeviceListResp& reply, const SessionStamp& stamp);

    ZrDataCore& m_hub;
    ModelFollow& m_model;
    MgrNetSg m_requests;
    RequestQueue m_changes;
};
