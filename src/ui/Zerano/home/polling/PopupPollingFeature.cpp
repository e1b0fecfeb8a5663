#include "PopupPollingFeature.h"

#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/home/Playing.h"
#include "src/ui/Zerano/models/TreeItems.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"

std::vector<QString> DevicesOfPlan(const QModelIndex& plan) {
    std::vector<QString> ids;
    for (const auto& device : PollingNode::of(plan)->children)
        ids.push_back(device->info.deviceId);
    return ids;
}

PopupPollingFeature::PopupPollingFeature(QWidget* host) : FeatureMenu("PopupPollingFeature", host) {
    const QPushButton* start = addPlanEntry("pBtn_PollingInGroup", tr(" Polling in group"),
                                            ":/Zerano/Assets/Image/VideoPolling/ico_polling_group.png");
    const QPushButton* modify = addPlanEntry("pBtn_ModifyPolling", tr(" Modify polling"),
                                             ":/Zerano/Assets/Image/VideoPolling/ico_modify_polling.png");
    m_delete = addPlanEntry("pBtn_DeletePolling", tr(" Delete polling"),
                            ":/Zerano/Assets/Image/VideoPolling/ico_delete_polling.png");
    connect(start, &QPushButton::clicked, this, &PopupPollingFeature::slotPollingInGroup);
    connect(modify, &QPushButton::clicked, this, &PopupPollingFeature::slotModifyPoll);
    connect(m_delete, &QPushButton::clicked, this, &PopupPollingFeature::slotDeletePolling);
}

QPushButton* PopupPollingFeature::addPlanEntry(const char* name, const QString& text, const QString& icon) {
    QIcon pictures(icon);
    pictures.addFile(QString(icon).replace(".png", "_disable.png"), {}, QIcon::Disabled);
    QPushButton* entry = addEntry(name, text);
    entry->setIcon(pictures);
    return entry;
}

void PopupPollingFeature::updateEntries() {
    m_delete->setEnabled(!PollingNode::of(m_index)->info.deleting);
}

void PopupPollingFeature::slotPollingInGroup() {
    emit signalClose();
    if (!m_index.isValid() || !Playing::mayStartTour() || !m_index.isValid())
        return;
    ZrCore* core = ZrCore::Instance();
    core->slotChangeVideoMode(VIDEO_MODE_LIVE, core->GetCurrentVideoSetting().timelineType);
    Playing::startTour(PollingNode::of(m_index)->info.interval, DevicesOfPlan(m_index));
}

void PopupPollingFeature::slotModifyPoll() {
    emit signalClose();
    if (!m_index.isValid())
        return;
    const std::string planId = PollingNode::of(m_index)->info.planId.toStdString();
    if (Playing::stopTour(tr("Whether to stop the current Loop plan task and modify the Loop plan?")))
        emit signalEditPlan(planId);
}

void PopupPollingFeature::slotDeletePolling() {
    emit signalClose();
    if (!m_index.isValid())
        return;
    const bool agreed =
        ZrCore::Instance()->IsDevicePolling()
            ? Playing::stopTour(tr("Whether to stop the current Loop plan task and delete the Loop plan?"))
            : CommonUIProxy::Instance()->Confirm(tr("Delete poll"), tr("Whether to delete the Loop plan?"));
    if (agreed)
        ZrDataCore::Instance()->RequestPollDelPollSetting(m_index);
}
