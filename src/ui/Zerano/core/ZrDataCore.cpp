// ZrDataCore's life cycle, the sign-in and the pushed notices. Its requests are in ZrDataCoreRequests.cpp.

#include "ZrDataCore.h"

#include "ZrCore.h"
#include "adapters/host/Folders.h"
#include "src/core/ZrLedger/ZrLedger.h"
#include "src/core/ZrSettingsHub/HostConfig.h"
#include "src/core/ZrSettingsHub/LocalConfig.h"
#include "src/net/CRestApi.h"
#include "src/net/UserSession.h"
#include "src/proto/api/SmbApi.pb.h"
#include "src/ui/Zerano/core/hub/HubParts.h"
#include "src/ui/Zerano/core/hub/LanLists.h"
#include "src/ui/Zerano/core/support/JsonFields.h"
#include "src/ui/Zerano/core/support/MetaTypes.h"
#include "src/ui/Zerano/core/support/ZrNetworkManager.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/models/CoreLog.h"
#include "src/ui/Zerano/player/CameraNotices.h"
#include "src/ui/Zerano/player/PlayerSdk.h"

#include <QDateTime>
#include <QSysInfo>

namespace {

SERVER_ENV_INDEX serverEnvironment() {
    if (zr::IsStgUrl())
        return zr::IsOverseas() ? SERVER_ENV_STAGING_ABROAD : SERVER_ENV_STAGING;
    return zr::IsOverseas() ? SERVER_ENV_PRODUCTION_ABROAD : SERVER_ENV_PRODUCTION;
}

CurrentStore rootStoreOf(const iot::api::VirtualInfo& first) {
    CurrentStore store;
    store.id = store.rootId = QString::fromStdString(first.storetree().storeid());
    store.name = QString::fromStdString(first.storetree().storename());
    store.selected = {QString::fromStdString(first.storetree().longitude()),
                      QString::fromStdString(first.storetree().latitude())};
    store.shortToken = QString::fromStdString(first.virtualuser().shorttoken());
    store.virtualToken = QString::fromStdString(first.virtualuser().token());
    store.virtualUserName = QString::fromStdString(first.virtualuser().username());
    store.virtualProductKey = QString::fromStdString(first.virtualuser().productkey());
    return store;
}

/// Besides the name and the password, the page sends only its "remember me" choice, under a name of its own.
bool asksToRemember(QJsonObject answer) {
    answer.remove("username");
    answer.remove("password");
    for (const QJsonValue value : answer) {
        if (value == true || value == "true")
            return true;
    }
    return false;
}

/// Tells the intake of the devices that a device list of the account names: a camera that the service once did not
/// know may have been added again since.
template <typename Reply>
auto tellListed(AlarmIntake& intake) {
    return [&intake](ZrStatus status, const QModelIndex&, const Reply& reply) {
        if (status != zr::kStatusOk)
            return;
        std::vector<std::string> deviceIds;
        for (const auto& item : reply.data())
            deviceIds.push_back(item.deviceid());
        intake.devicesListed(deviceIds);
    };
}

} // namespace

ZrDataCore::Services::Services(ZrDataCore& hub, Models& models)
    : stores(hub, models.stores, models.deviceList), follows(hub, models.follows), plans(hub, models.plans),
      alarmPictures(models.alarms),
      alarmIntake(
          [&hub](const StruAlarmMsgInfo& alarm, bool supportFullRelay) {
              emit hub.signalAlarmMessage(std::make_shared<StruAlarmMsgInfo>(alarm), supportFullRelay);
          },
          QDateTime::currentSecsSinceEpoch) {
    zr::feedLanLists(lan, models.lanAddable, models.lanPlayable);
    connect(&lan, &MgrLanDevice::signalDeviceIPChange, ZrCore::Instance(), &ZrCore::slotLanDeviceIPChange);
    connect(&user, &MgrNetUser::signalUserLoginFinish, &hub, &ZrDataCore::slotUserLoginFinish);
    connect(&alarmPictures, &AlarmPictures::signalPictureFetched, &hub, &ZrDataCore::signalUpdateAlarmView);
    connect(&hub, &ZrDataCore::signalGetHistory, &models.history, &ModelHistory::slotAddHistoryFromDb);

    using StoreDevices = iot::api::DeviceListByStoreResp;
    connect(&stores.requests(), &MgrNetStore::signalStoreGetDeviceListFinish, &stores,
            tellListed<StoreDevices>(alarmIntake));
    connect(&stores.requests(), &MgrNetStore::signalStoreGetDeviceListByTreeFinish, &stores,
            tellListed<StoreDevices>(alarmIntake));
    connect(&follows.requests(), &MgrNetSg::signalGetGroupDeviceListFinish, &follows,
            tellListed<iot::api::GetGroupDeviceListResp>(alarmIntake));
}

ZrDataCore::ZrDataCore() {
    zr::registerCoreMetaTypes();
    connect(this, &ZrDataCore::signalRefreshDeviceTree, this, &ZrDataCore::updateDeviveTree);
}

ZrDataCore::~ZrDataCore() = default;

ZrDataCore* ZrDataCore::Instance() {
    static ZrDataCore hub;
    return &hub;
}

void ZrDataCore::InitializePlayerSDK(int playerLevel, int flowRelayLevel) {
    kLog.info("InitializePlayerSDK playerLevel:{},flowRelayLevel:{}", playerLevel, flowRelayLevel);
    zr::SetPlayerLogLevel(playerLevel, flowRelayLevel);
    zr::InitializePlayerSDK(serverEnvironment());
    zr::CompleteInterruptedRecordings(localConfigInstance()->GetRecordPath());
    CRestApi::GetInstance().Init(zr::GetDecryptedProductKey(), zr::GetDecryptedProductSecret(),
                                 zr::configFolder() / "host_config.json");
}

void ZrDataCore::InitializePlayerEnv(const PLAYER_ENV_INFO* env) {
    kLog.info("InitializePlayerEnv");
    zr::InitializePlayerEnv(*env);
}

void ZrDataCore::Initialize(LanDiscovery discovery) {
    m_services.reset();
    m_bExiting = false;
    m_models = std::make_unique<Models>();
    m_services = std::make_unique<Services>(*this, *m_models);
    if (discovery == LanDiscovery::On)
        m_services->lan.Start();
}

void ZrDataCore::UnInitialize() {
    m_services.reset();
    m_models->history.SaveToDatabase();
    m_bLogin = false;
}

void ZrDataCore::slotJsUserLoginFinish(const std::string& json) {
    kLog.info("slotJsUserLoginFinish");
    _StruUserInfo user;
    JsonFields answer(json);
    if (!answer.required("username", user.user_name).required("password", user.pass_word).isSound()) {
        kLog.error("the sign-in page's answer cannot be read");
        // Told later, as the service's answer is: the page's call is still running, and the failure shows the page
        // anew, which must not hear the rest of that call.
        QMetaObject::invokeMethod(
            this, [this] { emit signalLoginFailed(REST_ERR_PARSE); }, Qt::QueuedConnection);
        return;
    }
    m_loginAccount = QString::fromStdString(user.user_name);
    RequestUserLogin(m_loginAccount, QString::fromStdString(user.pass_word));

    user.auto_login = asksToRemember(answer.object());
    if (!user.auto_login)
        user.pass_word.clear();
    DatabaseInstance()->ReplaceUserInfo(user);
}

void ZrDataCore::RequestUserLogin(const QString& account, const QString& password) {
    kLog.info("RequestUserLogin");
    m_services->user.slotUserLogin(account, password);
}

void ZrDataCore::slotUserLoginFinish(ZrStatus status) {
    kLog.info("slotUserLoginFinish");
    const iot::api::UserData& user = m_services->user.GetLoginResp().data();
    if (status != zr::kStatusOk || user.storevirusrlist().empty()) {
        emit signalLoginFailed(status == zr::kStatusOk ? zr::kStatusFailed : status);
        return;
    }

    const CRestApi& api = CRestApi::GetInstance();
    const PLAYER_ENV_INFO account{
        api.GetVirtualUserName(), api.GetVirtualPassword(), api.GetVirtualUnifiedId(), api.GetVirtualToken(), {},
        api.GetUserName()};
    InitializePlayerEnv(&account);
    m_bLogin = true;
    m_userName = QString::fromStdString(user.name());
    m_store = rootStoreOf(user.storevirusrlist(0));
    m_models->deviceList.InitOrganization(m_store.name);
    // An account without a limit must not inherit that of the last one.
    ZrCore::Instance()->SetMaxPlayCount(user.playlimit() > 0 ? user.playlimit() : INT_MAX);

    updateDeviveTree();
    RequestStoreListRoot();
    RequestSgGetGroup();
    RequestPollGetPollSetting();
    LoadHistory();
    emit signalLoginFinish();
}

void ZrDataCore::RequestLogout() {
    kLog.info("RequestLogout");
    m_bLogin = false;
    // Before the cameras are forgotten: a reply that comes later brings no token back into them.
    CRestApi::GetInstance().EndSignIn();
    m_services->alarmIntake.forgetUnknownDevices();
    zr::ForgetServerInfoOfAllCameras();
    m_models->history.SaveToDatabase();
    m_models->deviceList.ResetModel();
    m_models->follows.ResetModel();
    m_models->history.ClearModel();
    m_models->lanAddable.ClearModel();
    m_models->plans.ResetModel();
    m_models->stores.ClearModel();
    // A list that was still coming will never be shown.
    emit signalOrgStopLoading();
}

int ZrDataCore::GetPlayLimit() const {
    return m_services->user.GetLoginResp().data().playlimit();
}

void ZrDataCore::RegisterAlarmMsgCallBack() {
    zr::SetWebsocketCommonCallBack(
        m_services->noticeGate.guard([this, &intake = m_services->alarmIntake](const std::string& message) {
            if (!IsExiting())
                intake.receive(message);
        }));
}

void ZrDataCore::RegisterCameraActionCallBack() {
    const auto refreshLists = [this] {
        if (!IsLogin())
            return;
        updateDeviveTree();
        RequestSgGetGroup();
    };
    zr::AddCameraActionCallBack(m_services->noticeGate.guard([this, refreshLists](const std::string&, int action) {
        kLog.info("_CameraActionCallBack");
        if (action == kCameraActionDelete || action == kCameraActionInsert)
            QMetaObject::invokeMethod(this, refreshLists, Qt::QueuedConnection);
    }));
}

void ZrDataCore::ReceiveAlarm() {
    kLog.info("ReceiveAlarm");
    ++m_alarmCount;
}

void ZrDataCore::FinishAlarm() {
    kLog.info("FinishAlarm");
    --m_alarmCount;
}

std::string ZrDataCore::GetWindowsVersion() {
    const QString system = QSysInfo::productType();
    return system == "unknown" ? "unknown" : (system + ' ' + QSysInfo::productVersion()).toStdString();
}

bool ZrDataCore::CheckNetwork() {
    const bool connected = ZrNetworkManager::IsConnectToInternet();
    if (!connected)
        emit signalShowNetworkNotConnect();
    return connected;
}
