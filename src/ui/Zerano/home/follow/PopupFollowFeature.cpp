#include "PopupFollowFeature.h"

#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/home/Playing.h"
#include "src/ui/Zerano/models/TreeItems.h"

namespace {

std::vector<QString> devicesOf(const QModelIndex& group) {
    std::vector<QString> ids;
    for (const auto& child : FollowNode::of(group)->children) {
        if (!child->info.isGroup)
            ids.push_back(child->info.deviceId);
    }
    return ids;
}

} // namespace

PopupFollowFeature::PopupFollowFeature(QWidget* host) : FeatureMenu("PopupFollowFeature", host) {
    addReservedEntry("pBtn_AddGroup", tr("Add Group"), ":/Zerano/Assets/Image/HomeMenu/ico_tjfz.png");
    m_playGroup = addEntry("pBtn_PlayGroup", tr("Play Group"), ":/Zerano/Assets/Image/HomeMenu/ico_bfgfz.png");
    addReservedEntry("pBtn_DeviceManager", tr("Manage Device"), ":/Zerano/Assets/Image/HomeMenu/ico_sbxq.png");
    connect(m_playGroup, &QPushButton::clicked, this, &PopupFollowFeature::slotPlayGroup);
}

void PopupFollowFeature::updateEntries() {
    m_playGroup->setEnabled(!devicesOf(m_index).empty() && !ZrCore::Instance()->IsDevicePolling());
}

void PopupFollowFeature::slotPlayGroup() {
    if (!m_index.isValid() || Playing::openDevices(devicesOf(m_index)))
        emit signalClose();
}
