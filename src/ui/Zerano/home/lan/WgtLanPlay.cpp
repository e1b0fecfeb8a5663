#include "WgtLanPlay.h"

#include "PopupLanPlayFeature.h"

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

constexpr int kMenuTop = 20;

} // namespace

WgtLanPlay::WgtLanPlay(QWidget* parent) : QFrame(parent), m_list(MakeNamed<EmptyList>("lstView_LanPlay", this)) {
    setObjectName("WgtLanPlay");
    m_list->SetEmptyHint(tr("No lan device found yet"), QPixmap(":/Zerano/Assets/Image/LanPlay/ico_lan_empty.png"), 0);
    auto* column = MakeLayout<QVBoxLayout>(this, {0, 13, 0, 0});
    column->addWidget(buildTopBar());
    column->addWidget(m_list);

    ZrDataCore::Instance()->BindLanPlayView(m_list);
    connect(new DelegateLanPlay(m_list), &DelegateLanPlay::signalPlayDevice, this, &WgtLanPlay::slotDeviceClicked);

    m_spinner = new Spinner(":/UICommon/Assert/Image/ico_loading_small.gif", 32, this);
    connect(ZrDataCore::Instance()->GetMgrLanDevice(), &MgrLanDevice::signalShowLanLoading, this,
            &WgtLanPlay::slotShowLoading);
}

QWidget* WgtLanPlay::buildTopBar() {
    auto* bar = MakeNamed<QWidget>("wgt_Top", this);
    auto* row = MakeLayout<QHBoxLayout>(bar, {15, 11, 15, 11}, 10);
    AddLabel(row, "lab_Ico", {}, {18, 18})->setPixmap(QPixmap(":/Zerano/Assets/Image/HomeMenu/ico_lan.png"));
    AddLabel(row, "lab_LanPlay", tr("Lan Play"));

    m_mode = AddIconButton(row, "pBtn_ChangeMode", {20, 20}, tr("List mode"));
    m_mode->setCursor(Qt::PointingHandCursor);
    m_mode->setCheckable(true);
    m_mode->setChecked(true);
    connect(m_mode, &QPushButton::clicked, this, &WgtLanPlay::slotChangeMode);

    QPushButton* refresh = AddIconButton(row, "pBtn_Refresh", {24, 24}, tr("Refresh"));
    refresh->setCursor(Qt::PointingHandCursor);
    connect(refresh, &QPushButton::clicked, ZrDataCore::Instance(), &ZrDataCore::RequestRefreshLanPlayDevice);

    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QWidget::customContextMenuRequested, this,
            [open = MenuOpener(new WgtPopup<PopupLanPlayFeature>(this), this)] { open({}, kMenuTop); });
    return bar;
}

void WgtLanPlay::slotDeviceClicked(const LAN_PLAY_ITEM& camera) {
    QMetaObject::invokeMethod(
        this, [this, camera] { slotPlayDevice(camera); }, Qt::QueuedConnection);
}

void WgtLanPlay::slotShowLoading(bool loading) {
    m_list->SetHintEnabled(!loading);
    m_spinner->setVisible(loading);
}

void WgtLanPlay::slotChangeMode(bool cardMode) {
    m_mode->setToolTip(cardMode ? tr("List mode") : tr("Card mode"));
    ZrDataCore::Instance()->slotChangeLanPlayViewMode(cardMode);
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
