#include "PollPlans.h"

#include "ReplyGate.h"
#include "src/ui/Zerano/models/ModelPollingTask.h"

namespace {

constexpr int kFirstPage = 1;
constexpr int kPageSize = 500;
constexpr int kPlansLoadedAtOnce = 20;

} // namespace

PollPlans::PollPlans(ZrDataCore& hub, ModelPollingTask& model) : m_hub(hub), m_model(model) {
    connect(&m_requests, &MgrNetPoll::signalGetPollSettingFinish, this, &PollPlans::slotPollGetPollSettingFinish);
    connect(&m_requests, &MgrNetPoll::signalGetPollSettingInfoFinish, this,
            &PollPlans::slotPollGetPollSettingInfoFinish);
    connect(&m_requests, &MgrNetPoll::signalDelPollSettingFinish, this, &PollPlans::slotPollDelPollSettingFinish);
}

void PollPlans::reload() {
    kLog.info("RequestPollGetPollSetting");
    m_model.ResetModel();
    m_requests.GetPollSettingAsync(kFirstPage, kPageSize, m_model.index(0, 0));
}

void PollPlans::loadPlan(const QModelIndex& plan) {
    if (!plan.isValid())
        return;
    kLog.info("RequestPollGetPollSettingInfo");
    m_requests.GetPollSettingInfoAsync(PollingNode::of(plan)->info.planId, plan, m_hub.GetVirtualToken());
}

void PollPlans::deletePlan(const QModelIndex& plan) {
    kLog.info("RequestPollDelPollSetting");
    PollingNode* node = PollingNode::of(plan);
    if (node && !std::exchange(node->info.deleting, true))
        m_requests.DelPollSettingAsync(node->info.planId, plan);
}

void PollPlans::slotPollGetPollSettingFinish(ZrStatus status, const QModelIndex&,
                                             const iot::api::GetPollSettingResp& reply, const SessionStamp& stamp) {
    if (!zr::isReplyWanted(m_hub, "slotPollGetPollSettingFinish", stamp, m_requests.IsCurrentSessionTime(stamp)))
        return;
    if (status != zr::kStatusOk) {
        emit m_hub.signalGetPollTask(true);
        return;
    }
    m_model.UpdatePollSettingList(reply);
    emit m_hub.signalGetPollTask(m_model.IsEmpty());
    const QModelIndex root = m_model.index(0, 0);
    for (int row = 0; row < kPlansLoadedAtOnce; ++row)
        loadPlan(m_model.index(row, 0, root));
    emit m_hub.signalExpandPollingNode(root);
}

void PollPlans::slotPollGetPollSettingInfoFinish(ZrStatus status, const QModelIndex& plan,
                                                 const iot::api::GetPollSettingInfoResp& reply,
                                                 const SessionStamp& stamp) {
    if (!zr::isReplyWanted(m_hub, "slotPollGetPollSettingInfoFinish", stamp, m_requests.IsCurrentSessionTime(stamp)))
        return;
    if (status == zr::kStatusOk)
        m_model.UpdatePollSettingInfo(plan, reply);
    emit m_hub.signalExpandPollingNode(plan);
}

void PollPlans::slotPollDelPollSettingFinish(ZrStatus status, const QModelIndex& plan) {
    if (status != zr::kStatusOk) {
        PollingNode::of(plan)->info.deleting = false;
        return;
    }
    m_model.RemovePollSetting(plan);
    if (m_model.IsEmpty())
        emit m_hub.signalGetPollTask(true);
}
