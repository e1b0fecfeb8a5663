#include "WgtLanPlay.h"

#include "DelegateLanPlay.h"
#include "DlgVerifyInfo.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/core/lan/MgrLanDevice.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/home/Page.h"
#include "src/ui/Zerano/home/Playing.h"
#include "src/ui/Zerano/models/ModelLanPlay.h"
#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/widgets/EmptyList.h"
#include "src/ui/Zerano/widgets/frames/WgtPopup.h"
#include "src/ui/Zerano/widgets/frames/ZrFramelessDialog.h"

namespace {

constexpr int kTourIntervalSeconds = 30;
constexpr int kMenuTop = 20;

} // namespace

PopupLanPlayFeature::PopupLanPlayFeature(QWidget* host) : FeatureMenu("PopupLanPlayFeature", host) {
    const QPushButton* pollAll =
        addEntry("pBtn_PollAll", tr("Poll all"), ":/Zerano/Assets/Image/HomeMenu/lx_ico_pull_all.png");
    QPushButton* refresh =
        addEntry("pBtn_RefreshList", tr("Refresh list"), ":/Zerano/Assets/Image/HomeMenu/ico_sx.png");
    refresh->hide();
    connect(pollAll, &QPushButton::clicked, this, &PopupLanPlayFeature::slotPollAll);
    connect(refresh, &QPushButton::clicked, this, [this] {
        ZrDataCore::Instance()->RequestRefreshLanPlayDevice();
        emit signalClose();
    });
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

WgtLanPlay::WgtLanPlay(QWidget* parent) : QFrame(parent), m_list(MakeNamed<EmptyList>("lstView_LanPlay", this)) {
    setObjectName("WgtLanPlay");
    m_list->SetEmptyHint(tr("No lan device found yet"), QPixmap(":/Zerano/Assets/Image/LanPlay/ico_lan_empty.png"), 0);
    auto* column = MakeLayout<QVBoxLayout>(this, {0, 13, 0, 0});
    column->addWidget(buildTopBar());
    column->addWidget(m_list);

    ZrDataCore::Instance()->BindLanPlayView(m_list);
    connect(new DelegateLanPlay(m_list), &DelegateLanPlay::signalPlayDevice, this, [this](const LAN_PLAY_ITEM& camera) {
        // With a copy and after the click, because the list goes on changing behind the dialogs.
        QMetaObject::invokeMethod(
            this, [this, camera] { slotPlayDevice(camera); }, Qt::QueuedConnection);
    });

    auto* spinner = new Spinner(":/UICommon/Assert/Image/ico_loading_small.gif", 32, this);
    connect(ZrDataCore::Instance()->GetMgrLanDevice(), &MgrLanDevice::signalShowLanLoading, this,
            [this, spinner](ZrBoolean loading) {
                m_list->SetHintEnabled(!loading);
                spinner->setVisible(loading);
            });
}

QWidget* WgtLanPlay::buildTopBar() {
    auto* bar = MakeNamed<QWidget>("wgt_Top", this);
    auto* row = MakeLayout<QHBoxLayout>(bar, {15, 11, 15, 11}, 10);
    AddLabel(row, "lab_Ico", {}, {18, 18})->setPixmap(QPixmap(":/Zerano/Assets/Image/HomeMenu/ico_lan.png"));
    AddLabel(row, "lab_LanPlay", tr("Lan Play"));

    QPushButton* mode = AddIconButton(row, "pBtn_ChangeMode", {20, 20}, tr("List mode"));
    mode->setCursor(Qt::PointingHandCursor);
    mode->setCheckable(true);
    mode->setChecked(true);
    connect(mode, &QPushButton::clicked, this, [mode](bool cardMode) {
        mode->setToolTip(cardMode ? tr("List mode") : tr("Card mode"));
        ZrDataCore::Instance()->slotChangeLanPlayViewMode(cardMode);
    });

    QPushButton* refresh = AddIconButton(row, "pBtn_Refresh", {24, 24}, tr("Refresh"));
    refresh->setCursor(Qt::PointingHandCursor);
    connect(refresh, &QPushButton::clicked, ZrDataCore::Instance(), &ZrDataCore::RequestRefreshLanPlayDevice);

    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QWidget::customContextMenuRequested, this,
            [open = MenuOpener(new WgtPopup<PopupLanPlayFeature>(this), this)] { open({}, kMenuTop); });
    return bar;
}

void WgtLanPlay::slotPlayDevice(const LAN_PLAY_ITEM& camera) {
    if (!Playing::mayInterrupt(tr("The poll task is in process,are you sure to stop current task to play device")))
        return;
    ZrCore* core = ZrCore::Instance();
    if (!zr::CheckLanCameraVerify(camera.deviceId.toStdString())) {
        ZrFramelessDialog<DlgVerifyInfo> dialog;
        dialog.m_pWidget->SetDeviceInfo(camera);
        dialog.ExecCentered();
        m_list->viewport()->update();
    } else if (core->IsDevicePolling()) {
        core->StopPollAndAttachDeviceAsync(camera.deviceId, true);
    } else {
        core->AttachDeviceAsync(camera.deviceId, true);
    }
}
