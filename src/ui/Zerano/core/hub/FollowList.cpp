#include "FollowList.h"

#include "ReplyGate.h"
#include "src/ui/Zerano/models/ModelFollow.h"

FollowList::FollowList(ZrDataCore& hub, ModelFollow& model) : m_hub(hub), m_model(model) {
    connect(&m_requests, &MgrNetSg::signalGetGroupFinish, this, &FollowList::slotSgGetGroupFinish);
    connect(&m_requests, &MgrNetSg::signalGetGroupDeviceListFinish, this, &FollowList::slotSgDeviceListFinish);
}

void FollowList::reload() {
    kLog.info("RequestSgGetGroup");
    emit m_model.signalResetModel();
    m_requests.slotSgGetGroup();
}

void FollowList::loadGroup(const QModelIndex& group) {
    if (!group.isValid())
        return;
    kLog.info("RequestSgDevList");
    m_requests.slotSgDeviceList(FollowNode::of(group)->info.groupId, group);
}

void FollowList::toggle(const QString& deviceId) {
    change([deviceId, groupId = m_model.GetFirstGroupId(), storeId = m_hub.GetStoreId()] {
        return MgrNetSg::toggleDevice(deviceId, groupId, storeId);
    });
}

void FollowList::unfollow(const QString& deviceId) {
    change([deviceId, groupId = m_model.GetFirstGroupId()] { return MgrNetSg::slotSgDelDevice(deviceId, groupId); });
}

void FollowList::change(std::function<ZrStatus()> request) {
    if (!m_hub.CheckNetwork())
        return;
    m_changes.start(std::move(request), [this](ZrStatus status) {
        if (status == zr::kStatusOk && zr::isSignedIn(m_hub))
            reload();
    });
}

void FollowList::slotSgGetGroupFinish(ZrStatus status, const RESPONSE_SG_GET_GROUP& reply, const SessionStamp& stamp) {
    if (!zr::isReplyWanted(m_hub, "slotSgGetGroupFinish", stamp, m_requests.IsCurrentSessionTime(stamp)) ||
        status != zr::kStatusOk)
        return;
    const QModelIndex root = m_model.index(0, 0);
    m_model.UpdateGroupList(root, reply);
    emit m_hub.signalExpandFollowNode(root);
    loadGroup(m_model.index(0, 0, root));
}

void FollowList::slotSgDeviceListFinish(ZrStatus status, const QModelIndex& group,
                                        const iot::api::GetGroupDeviceListResp& reply, const SessionStamp& stamp) {
    if (!zr::isReplyWanted(m_hub, "slotSgDeviceListFinish", stamp, m_requests.IsCurrentSessionTime(stamp)))
        return;
    if (status == zr::kStatusOk)
        m_model.UpdateGroupDevices(group, reply);
    emit m_hub.signalExpandFollowNode(group);
}
