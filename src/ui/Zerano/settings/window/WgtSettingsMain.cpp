/*
 * Holds the settings pages in a stack under a row of tabs and stands between them and the settings
 * manager. Opening a camera starts a read and a wait; the manager's answer ends the wait and is
 * either handed to the pages or leads to a retry or to closing. A failed change triggers a new
 * read, which runs through the same slot, so the pages return to the camera's real state. Closing
 * hides the window and leaves the manager without a camera.
 */
#include "WgtSettingsMain.h"

#include "WgtButtonSwitch.h"
#include "src/common/ZrJournal/Log.h"
#include "src/net/settings/DeviceSettings.h"
#include "src/ui/Zerano/settings/base/WgtBaseSetting.h"
#include "src/ui/Zerano/settings/flow/WgtPassengerFlowSetting.h"
#include "src/ui/Zerano/settings/manager/MgrPcSetting.h"
#include "src/ui/Zerano/settings/pages/WgtSensitivitySetting.h"
#include "src/ui/Zerano/settings/pages/WgtStorageSetting.h"
#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/widgets/Styling.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"

#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariant>

namespace {

constexpr zr::Logger kLog{"ZrPcSettings"};
constexpr QSize kWindowSize{776, 622};
constexpr QSize kBasePageSize{726, 520};
constexpr int kTitleHeight = 48;
constexpr int kTabsTop = 63;
constexpr int kReadTimeoutMs = 30000;

} // namespace

// The pages and their stack are made without a parent and get one when they are added below. The
// tabs are a direct child, because they float over the layout instead of taking part in it.
WgtSettingsMain::WgtSettingsMain(QWidget* shade)
    : QFrame(shade), m_pages(MakeNamed<QStackedWidget>("stgWgt_Main", nullptr)), m_tabs(new WgtButtonSwitch(this)),
      m_base(new WgtBaseSetting(nullptr)), m_sensitivity(new WgtSensitivitySetting(nullptr)),
      m_storage(new WgtStorageSetting(nullptr)), m_passengerFlow(new WgtPassengerFlowSetting(nullptr)) {
    setObjectName("WgtSettingsMain");
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle("WgtSettingsMain");
    setFixedSize(kWindowSize);

    auto* column = MakeLayout<QVBoxLayout>(this);
    column->addWidget(buildTitle());
    auto* body = MakeLayout<QVBoxLayout>(nullptr, {24, 32, 24, 20});
    column->addLayout(body, 1);
    body->addWidget(m_pages);

    // The basic page sits in a scroll area, so the stack's first entry is that area and not m_base
    // itself.
    auto* baseScroll = MakeNamed<QScrollArea>("scrollArea", nullptr);
    baseScroll->setFrameShape(QFrame::NoFrame);
    baseScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    baseScroll->setWidgetResizable(true);
    baseScroll->setAlignment(Qt::AlignCenter);
    m_base->setObjectName("wgt_BaseSetting");
    m_base->resize(kBasePageSize);
    baseScroll->setWidget(m_base);
    // The order of these addWidget() calls sets the stack indexes 0 to 3. The tab ids go straight
    // to setCurrentIndex(), so the order must stay that of WgtButtonSwitch::Tab.
    m_pages->addWidget(baseScroll);
    m_sensitivity->setObjectName("wgt_SensitivitySetting");
    m_pages->addWidget(m_sensitivity);
    m_storage->setObjectName("wgt_StorageSetting");
    m_pages->addWidget(m_storage);
    m_passengerFlow->setObjectName("wgt_PassengerFlowSetting");
    m_pages->addWidget(m_passengerFlow);

    // Centred by hand: (776 - 678) / 2 puts the row 49 pixels from the left.
    m_tabs->move((width() - m_tabs->width()) / 2, kTabsTop);
    // The tabs were created before the title and the stack were put in, and later siblings lie on
    // top of earlier ones.
    m_tabs->raise();
    connect(m_tabs, &WgtButtonSwitch::signalSwitchButton, m_pages, &QStackedWidget::setCurrentIndex);
    connect(m_base, &WgtBaseSetting::signalCloseSetting, this, &WgtSettingsMain::CloseSetting);
    connect(m_passengerFlow, &WgtPassengerFlowSetting::signalCloseSetting, this, &WgtSettingsMain::CloseSetting);
    connectManager();
    hide();
}

QWidget* WgtSettingsMain::buildTitle() {
    auto* title = MakeNamed<QFrame>("fm_Title", nullptr);
    title->setFixedHeight(kTitleHeight);
    auto* row = MakeLayout<QHBoxLayout>(title, {11, 0, 11, 0});
    row->addSpacing(26);
    AddLabel(row, "lab_Title", tr("Settings"))->setAlignment(Qt::AlignCenter);
    QPushButton* close = AddIconButton(row, "pBtn_Close", {26, 26});
    connect(close, &QPushButton::clicked, this, &WgtSettingsMain::CloseSetting);
    return title;
}

void WgtSettingsMain::connectManager() {
    const MgrPcSetting* manager = MgrPcSetting::instance();
    connect(manager, &MgrPcSetting::signalFinishGetDeviceCurrentSettings, this,
            &WgtSettingsMain::slotFinishGetDeviceCurrentSettings);
    connect(manager, &MgrPcSetting::signalFinishChangeSetting, this, &WgtSettingsMain::slotFinishChangeSetting);
    connect(manager, &MgrPcSetting::signalDeviceDelete, this, &WgtSettingsMain::slotDeviceDelete);
    connect(manager, &MgrPcSetting::signalPassengerFlowSettingResult, this,
            &WgtSettingsMain::slotPassengerFlowSettingResult);
}

void WgtSettingsMain::ResetPages() {
    // If another tab was chosen, this also turns the stack back to the first page, by way of the
    // tab row's signal.
    m_tabs->SelectBasicSetting();
    show();
    m_base->ResetNameRow();
}

void WgtSettingsMain::ShowSettings(const std::string& deviceId, const std::string& channelNo,
                                   const std::string& token) {
    // The camera is opened before the wait begins, since the wait does not return until it is
    // over.
    MgrPcSetting::instance()->SetCurrentDevice(deviceId, channelNo, token);
    waitForSettings();
}

void WgtSettingsMain::waitForSettings() {
    CommonUIProxy::Instance()->ShowWaiting(tr("Getting setting info"), kReadTimeoutMs, this);
}

void WgtSettingsMain::CloseSetting() {
    hide();
    emit signalShowShade(false);
    // Empty ids stand for no camera.
    MgrPcSetting::instance()->SetCurrentDevice({}, {}, {});
    kLog.debug("###$$$WgtSettingsMain::CloseSetting");
}

void WgtSettingsMain::slotFinishGetDeviceCurrentSettings(ZrStatus status,
                                                         const zr::DEVICE_CURRENT_SETTING_NEEDED& settings) {
    CommonUIProxy* ui = CommonUIProxy::Instance();
    // The wait ends on success and failure alike, and before a message box can open over it.
    ui->CloseWaiting();
    if (status != zr::kStatusOk) {
        const int answer = ui->ShowMessageBox(ZrMessageBox::Error, tr("Network error"),
                                              tr("Failed to get settings, please try again!"), this, true);
        // An answer other than the confirming one, such as closing the box, gives up and closes
        // the window.
        if (answer != ZrMessageBox::kConfirmed) {
            CloseSetting();
            return;
        }
        // The read is asked for before waiting, as above. The wait runs inside this slot, so the
        // next answer calls the slot again while this call is still under way; nothing but the
        // return may follow.
        emit MgrPcSetting::instance()->signalGetDeviceCurrentSettings();
        waitForSettings();
        return;
    }
    // This edition offers neither the sensitivity nor the storage page.
    m_tabs->SetButtonsVisible(false, false, settings.personStatus.support != 0);
    // The pages whose tabs are hidden are filled too, so their contents do not depend on which
    // tabs show.
    m_base->SetCurrentSettings(settings);
    m_sensitivity->SetCurrentSettings(settings);
    m_storage->SetCurrentSettings(settings);
    m_passengerFlow->SetCurrentSettings(settings);
}

// Success needs no word, while a failure is told once for the whole window, whichever page made
// the change.
void WgtSettingsMain::slotFinishChangeSetting(ZrStatus status) {
    if (status == zr::kStatusOk)
        return;
    // Read back first, so that no page goes on showing what the camera did not take.
    emit MgrPcSetting::instance()->signalGetDeviceCurrentSettings();
    CommonUIProxy::Instance()->ShowErrorTip(tr("Update setting fail"), this);
}

// Unlike a single change, a passenger flow save has several parts that end in one result, so
// success is reported as well.
void WgtSettingsMain::slotPassengerFlowSettingResult(ZrStatus status) {
    if (status == zr::kStatusOk) {
        CommonUIProxy::Instance()->ShowSuccessTip(tr("Update setting succeed!"), this);
        return;
    }
    // As after any other refused change, the page goes back to what the camera holds.
    emit MgrPcSetting::instance()->signalGetDeviceCurrentSettings();
    CommonUIProxy::Instance()->ShowErrorTip(tr("Update settings failed!"), this);
}

void WgtSettingsMain::slotDeviceDelete() {
    // The shade is the parent given to the constructor. While it is hidden no settings are open,
    // and the deletion needs no notice here.
    if (!parentWidget()->isVisible())
        return;
    // The window closes after the user has answered the box, which uses it as its parent.
    CommonUIProxy::Instance()->ShowMessageBox(
        ZrMessageBox::Warning, tr("Warn"),
        tr("The device was deleted successfully and the configuration page is about to close!"), this, false);
    CloseSetting();
}
