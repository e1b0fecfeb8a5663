#include "PopupDeviceFeature.h"

#include "src/net/forms/DeviceShare.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/home/menus/PopupMessageBox.h"
#include "src/ui/Zerano/models/TreeItems.h"
#include "src/ui/Zerano/video/download/ProxyCheckDownloadStatus.h"
#include "src/ui/Zerano/widgets/Placement.h"
#include "src/ui/Zerano/widgets/frames/WgtPopup.h"

namespace {

/// What the map page is asked to place for a camera.
constexpr int kPlacedDevice = 1;

bool isFollowed(const std::string& deviceId) {
    zr::SG_DEVICE_STAR_FORM form;
    form.cameraId = deviceId;
    zr::SG_DEVICE_STAR_REPLY reply;
    return zr::SgGetDeviceStar(form, reply) == zr::kStatusOk && reply.data == "1";
}

} // namespace

PopupDeviceFeature::PopupDeviceFeature(QWidget* host)
    : FeatureMenu("PopupDeviceFeature", host), m_pConfirm(new WgtPopup<PopupMessageBox>(this)) {
    addReservedEntry("pBtn_Detail", tr("Device detail"), ":/Zerano/Assets/Image/HomeMenu/ico_sbxq.png");
    m_history = addEntry("pBtn_Videotape", tr("Preview history"), ":/Zerano/Assets/Image/HomeMenu/ico_lslx.png");
    m_follow = addEntry("pBtn_FollowDevice", tr("Follow Device"), ":/Zerano/Assets/Image/HomeMenu/ico_ydfz.png");
    addReservedEntry("pBtn_Share", tr("Share device"), ":/Zerano/Assets/Image/HomeMenu/ico_fxsb.png");
    m_remove = addEntry("pBtn_Remove", tr("Remove device"), ":/Zerano/Assets/Image/HomeMenu/ico_ycsb.png");
    m_coordinates = addEntry("pBtn_ConfCoordinate", tr("Configure coordinates"));

    connect(m_history, &QPushButton::clicked, this, &PopupDeviceFeature::playBack);
    connect(m_follow, &QPushButton::clicked, this, [this] {
        ZrDataCore::Instance()->RequestSgFollowDevice(m_index);
        emit signalClose();
    });
    connect(m_remove, &QPushButton::clicked, this, &PopupDeviceFeature::askToRemove);
    connect(m_coordinates, &QPushButton::clicked, this, &PopupDeviceFeature::configureCoordinates);
    m_pConfirm->m_pWidget->m_funcConfirm = [this] {
        m_pConfirm->close();
        ZrDataCore::Instance()->RequestSgRemoveDevice(m_index);
        emit signalClose();
        return false;
    };

    connect(ZrCore::Instance(), &ZrCore::signalSwitchOrg, this, &PopupDeviceFeature::SwitchOrgMenu);
    connect(ZrCore::Instance(), &ZrCore::signalSwitchMap, this, &PopupDeviceFeature::SwitchMapMenu);
    SwitchOrgMenu();
}

void PopupDeviceFeature::updateEntries() {
    m_history->setEnabled(!ZrCore::Instance()->IsDevicePolling());

    // The entry toggles, so it stays disabled until the service has said which way.
    showFollowed(false);
    m_follow->setEnabled(false);
    const std::string deviceId = StoreTreeNode::of(m_index)->info.device.deviceId.toStdString();
    m_starQueries.start([deviceId] { return isFollowed(deviceId); },
                        [this, opening = ++m_openings](bool followed) {
                            if (opening != m_openings)
                                return;
                            showFollowed(followed);
                            m_follow->setEnabled(true);
                            AdjustMenuSize();
                        });
}

void PopupDeviceFeature::showEntries(bool besideMap) {
    for (QPushButton* entry : {m_history, m_follow, m_remove})
        entry->setHidden(besideMap);
    m_coordinates->setVisible(besideMap);
}

void PopupDeviceFeature::showFollowed(bool followed) {
    m_follow->setText(followed ? tr("Unfollow device") : tr("Follow device"));
    m_follow->setIcon(QIcon(followed ? ":/Zerano/Assets/Image/HomeMenu/ico_star.png"
                                     : ":/Zerano/Assets/Image/HomeMenu/ico_unstar.png"));
}

void PopupDeviceFeature::playBack() {
    if (!ProxyCheckDownloadStatus::CheckDownloadBeforeLeave())
        return;
    if (const StoreTreeNode* node = StoreTreeNode::of(m_index))
        ZrCore::Instance()->AttachDeviceToPlayBack(node->info.device.deviceId);
    emit signalClose();
}

void PopupDeviceFeature::askToRemove() {
    m_pConfirm->adjustSize();
    MoveWidgetToCenter(m_pConfirm, g_pMainWindow);
    m_pConfirm->show();
}

void PopupDeviceFeature::configureCoordinates() {
    emit signalClose();
    if (!m_index.isValid())
        return;
    const _DEVICE_ITEM_INFO device = StoreTreeNode::of(m_index)->info.device;
    emit ZrCore::Instance()->signalConfigureCoordinates(device.id, device.deviceName, kPlacedDevice, device.longitude,
                                                        device.latitude);
}
