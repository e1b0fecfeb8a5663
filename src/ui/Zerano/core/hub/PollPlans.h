#pragma once

#include "src/ui/Zerano/core/requests/MgrNetPoll.h"

class ModelPollingTask;
class ZrDataCore;

/// Keeps the polling-plan model in step with the service. GUI thread only.
class PollPlans : public QObject {
public:
    PollPlans(ZrDataCore& hub, ModelPollingTask& model);

    /// Loads the plans afresh, and then the devices of the first twenty.
    void reload();
    void loadPlan(const QModelIndex& plan);
    /// Does nothing while the plan's deletion is under way.
    void deletePlan(const QModelIndex& plan);

private:
    void slotPollGetPollSettingFinish(ZrStatus status, const QModelIndex&, const iot::api::GetPollSettingResp& reply,
                                      const SessionStamp& stamp);
    void slotPollGetPollSettingInfoFinish(ZrStatus status, const QModelIndex& plan,
                                          const iot::api::GetPollSettingInfoResp& reply, const SessionStamp& stamp);
    void slotPollDelPollSettingFinish(ZrStatus status, const QModelIndex& plan);

    ZrDataCore& m_hub;
    ModelPollingTask& m_model;
    MgrNetPoll m_requests;
};
