// What the settings manager does with the notices that the service pushes.

#include "MgrPcSetting.h"
#include "src/common/ZrJournal/Log.h"
#include "src/net/UserSession.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/player/CameraNotices.h"
#include "src/ui/Zerano/player/messages/AppMessage.h"

namespace {

constexpr zr::Logger kLog{"ZrPcSettings"};

void handleWifiList(MgrPcSetting& manager, const AppMessageAnswer& answer) {
    if (const auto networks = zr::readWifiList(answer.relayMessage))
        emit manager.signalFinishGetWifiList(*networks);
}

void handleFormatResult(MgrPcSetting& manager, const AppMessageAnswer& answer) {
    emit manager.signalFormatSdCardEnd(answer.response == 0 ? zr::kStatusOk : zr::kStatusFailed);
}

const std::map<std::string, void (*)(MgrPcSetting&, const AppMessageAnswer&)> kAppMessageHandlers{
    {zr::appMessageKey(zr::kRequestGet, zr::kSubRequestWifiList), handleWifiList},
    {zr::appMessageKey(zr::kRequestSet, zr::kSubRequestFormatSdCard), handleFormatResult},
};

bool concernsThisSession(const XMPP_MSG_INFO& info) {
    const std::string token = zr::GetDecryptedUserToken();
    const bool sameUser = info.userId == GetUserId() || info.userName == GetUserName();
    return sameUser && !token.empty() && info.tokens.find(token) != std::string::npos;
}

void _XmppMessageCallBack(const XMPP_MSG_INFO& info) {
    if (info.type != "kickOffline" || !concernsThisSession(info))
        return;
    if (info.code == "K1")
        ZrCore::Instance()->NotifyKickout();
    else if (info.code == "K2")
        ZrCore::Instance()->NotifyKickPassModify();
}

} // namespace

void MgrPcSetting::RegisterPlayerCallbacks() {
    // Registering may have to connect first.
    QMetaObject::invokeMethod(this, [this] {
        zr::AddAppMessageResponseCallBack(std::bind_front(&MgrPcSetting::_AppMessageResponseCallBack, this));
        zr::AddCameraActionCallBack(std::bind_front(&MgrPcSetting::_CameraActionCallBack, this));
        zr::AddCameraWifiSwitchCallBack(std::bind_front(&MgrPcSetting::_CameraWifiSwitchCallBack, this));
        zr::SetXmppMessageCallBack(_XmppMessageCallBack);
    });
}

void MgrPcSetting::_AppMessageResponseCallBack(const AppMessageAnswer& answer) {
    const auto entry = kAppMessageHandlers.find(zr::appMessageKey(answer.responseRequest, answer.responseSubRequest));
    if (entry == kAppMessageHandlers.end())
        return;
    // By way of the manager's thread, so that a quick answer cannot overtake the news that its request went out.
    QMetaObject::invokeMethod(this, [this, answer, handle = entry->second] {
        whileOpen(answer.deviceId, [=, this] { handle(*this, answer); });
    });
}

void MgrPcSetting::_CameraActionCallBack(const std::string& deviceId, int action) {
    if (action == kCameraActionDelete && !m_current.get().beingDeleted)
        whileOpen(deviceId, [this] { emit signalDeviceDelete(); });
}

void MgrPcSetting::_CameraWifiSwitchCallBack(const std::string& deviceId, const std::string& ssid, int result) {
    if (result != 0)
        kLog.warn("Wifi switch fail,return value:{}", result);
    whileOpen(deviceId, [=, this] {
        emit signalFinishConnectWiFi(QString::fromStdString(deviceId), QString::fromStdString(ssid),
                                     result == 0 ? zr::kStatusOk : zr::kStatusFailed);
    });
}
