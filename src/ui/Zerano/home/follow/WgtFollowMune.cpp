#include "WgtFollowMune.h"

#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/models/TreeItems.h"

WgtFollowMune::WgtFollowMune(QWidget* host) : FeatureMenu("WgtFollowMune", host) {
    const QPushButton* unfollow =
        addEntry("pBtn_FollowDevice", tr("Unfollow device"), ":/Zerano/Assets/Image/HomeMenu/ico_star.png");
    connect(unfollow, &QPushButton::clicked, this, [this] {
        if (const FollowNode* device = FollowNode::of(m_index))
            ZrDataCore::Instance()->RequestSgUnFollowDevice(device->info.deviceId);
        emit signalClose();
    });
}
