#include "PopupGroupFeature.h"

#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/home/Playing.h"
#include "src/ui/Zerano/models/TreeItems.h"

namespace {

/// The cameras in the device list under a recorder.
std::vector<QString> channelsOf(const QModelIndex& recorder) {
    std::vector<QString> ids;
    const StoreTreeNode* node = StoreTreeNode::of(recorder);
    if (!node || node->children.empty())
        return ids;
    for (const auto& channel : node->children.front()->children) {
        if (channel->info.device.type == _DEVICE_ITEM_INFO::kSingleCamera)
            ids.push_back(channel->info.device.deviceId);
    }
    return ids;
}

} // namespace

PopupGroupFeature::PopupGroupFeature(QWidget* host)
    : FeatureMenu("PopupGroupFeature", host),
      m_playAll(addEntry("pBtn_PlayAll", tr("Play the packet"), ":/Zerano/Assets/Image/HomeMenu/ico_bfgfz.png")) {
    const QPushButton* refresh = addEntry("pBtn_Refresh", tr("Refresh"), ":/Zerano/Assets/Image/HomeMenu/ico_sx.png");
    connect(m_playAll, &QPushButton::clicked, this, &PopupGroupFeature::slotPlayAllDevice);
    connect(refresh, &QPushButton::clicked, this, [this] {
        ZrDataCore::Instance()->RequestStoreGetDevChildByTree(m_index);
        emit signalClose();
    });
}

void PopupGroupFeature::updateEntries() {
    m_playAll->setEnabled(!channelsOf(m_index).empty() && !ZrCore::Instance()->IsDevicePolling());
}

void PopupGroupFeature::slotPlayAllDevice() {
    if (!m_index.isValid() || Playing::openDevices(channelsOf(m_index)))
        emit signalClose();
}
