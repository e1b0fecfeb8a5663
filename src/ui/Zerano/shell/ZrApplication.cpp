#include "ZrApplication.h"

#include "LogLevels.h"
#include "src/common/ZrJournal/ZrJournal.h"
#include "src/core/ZrPageLink/ZrPageLink.h"
#include "src/core/ZrSettingsHub/CityConfig.h"
#include "src/core/ZrSettingsHub/LocalConfig.h"
#include "src/ui/Zerano/assets/Assets.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/core/lan/MgrLanDevice.h"
#include "src/ui/Zerano/core/requests/MgrDevThumbnail.h"
#include "src/ui/Zerano/core/support/ZrNetworkManager.h"
#include "src/ui/Zerano/player/PlayerSdk.h"
#include "src/ui/Zerano/settings/manager/MgrPcSetting.h"

ZrApplication::ZrApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Only the main window ends the program; it may be hidden while a dialog comes and goes.
    setQuitOnLastWindowClosed(false);
    addLibraryPath(applicationDirPath() + "/plugins/");

    const bool chinese = zr::GetLanguage() == "chinese";
    InitializeCityConfig(chinese);
    zr::InstallAssets(chinese ? "zh" : "en");

    const LogLevels levels = LogLevels::load();
    SetLogLevel(levels.client);
    ZrDataCore::InitializePlayerSDK(levels.player, levels.flowRelay);
    const PLAYER_ENV_INFO nobody;
    ZrDataCore::InitializePlayerEnv(&nobody);
    ZrCore::Instance()->RequestClientConfig();
}

ZrApplication::~ZrApplication() {
    zr::UnInitializePlayerSDK();
}

void ZrApplication::InitializeConnect() {
    ZrPageLink* bridge = JsBridgeInst();
    ZrCore* core = ZrCore::Instance();
    ZrDataCore* hub = ZrDataCore::Instance();

    bridge->SetInternetProbe(&ZrNetworkManager::IsConnectToInternet);
    connect(bridge, &ZrPageLink::signalLoginSuccess, hub, &ZrDataCore::slotJsUserLoginFinish);
    connect(bridge, &ZrPageLink::signalChangeOrgName, hub, &ZrDataCore::slotOrgNameChange);
    connect(bridge, &ZrPageLink::signalCoordinatePicker, hub, &ZrDataCore::slotUpdateCoordinat);
    connect(bridge, &ZrPageLink::signalJsReflushNodeChildren, hub, &ZrDataCore::slotJsReflushTreeNodeChildren);

    connect(hub, &ZrDataCore::signalLoginFinish, this, &ZrApplication::slotLoginFinish);
    connect(hub->GetMgrLanDevice(), &MgrLanDevice::signalDeviceOffline, core, &ZrCore::HandleLanCameraOffline);

    connect(core, &ZrCore::signalAddHistoryRecord, hub, &ZrDataCore::slotAddHistoryRecord);
    connect(core, &ZrCore::signalAppendLanVerify, hub, &ZrDataCore::slotAppendLanVerify);
    connect(core, &ZrCore::signalLogout, hub, &ZrDataCore::RequestLogout);
    connect(core, &ZrCore::signalAddGbDeviceThumbnail, hub->GetMgrDevThumbnail(),
            &MgrDevThumbnail::RequestAddGbThumbnail);
}

void ZrApplication::slotLoginFinish() {
    ZrDataCore::Instance()->RegisterAlarmMsgCallBack();
    ZrDataCore::Instance()->RegisterCameraActionCallBack();
    ZrCore::Instance()->UpdateWebsocketCallBack();
    MgrPcSetting::instance()->RegisterPlayerCallbacks();
}
