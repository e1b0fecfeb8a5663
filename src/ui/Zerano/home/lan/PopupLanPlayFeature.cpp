#include "PopupLanPlayFeature.h"

#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/home/Playing.h"

namespace {

constexpr int kTourIntervalSeconds = 30;

} // namespace

PopupLanPlayFeature::PopupLanPlayFeature(QWidget* host) : FeatureMenu("PopupLanPlayFeature", host) {
    const QPushButton* pollAll =
        addEntry("pBtn_PollAll", tr("Poll all"), ":/Zerano/Assets/Image/HomeMenu/lx_ico_pull_all.png");
    QPushButton* refresh =
        addEntry("pBtn_RefreshList", tr("Refresh list"), ":/Zerano/Assets/Image/HomeMenu/ico_sx.png");
    refresh->hide();
    connect(pollAll, &QPushButton::clicked, this, &PopupLanPlayFeature::slotPollAll);
    connect(refresh, &QPushButton::clicked, this, &PopupLanPlayFeature::slotRefreshList);
}

void PopupLanPlayFeature::slotPollAll() {
    emit signalClose();
    if (ZrDataCore::Instance()->CheckAllLanDeviceVerify())
        return Playing::warn(tr("There is no verified device to start poll task"));
    if (!Playing::mayStartTour())
        return;
    std::vector<QString> deviceIds;
    ZrDataCore::Instance()->GetLanPlayDeviceList(deviceIds);
    if (deviceIds.empty())
        return Playing::warn(tr("No certified equipment"));
    Playing::startTour(kTourIntervalSeconds, deviceIds);
}

void PopupLanPlayFeature::slotRefreshList() {
    ZrDataCore::Instance()->RequestRefreshLanPlayDevice();
    emit signalClose();
}
