#pragma once

// Listening to what the cloud service pushes over the websocket session.
//
// Any thread may register; that connects the session when there is none. Listeners run on the transport's thread,
// one at a time and in the order of registration, and must return promptly. They end with the session
// (UnInitializePlayerSDK), so register again after each sign-in.

#include <cstdint>
#include <functional>
#include <string>

/// A relayed notice about the account.
struct XMPP_MSG_INFO {
    std::string code;
    std::string reason;
    std::string tokens;
    std::string userName;
    std::string type;
    std::string userId;
};

/// A camera's answer to an app message.
struct AppMessageAnswer {
    int response = 0; ///< 0 for success.
    std::string deviceId;
    std::string relayMessage; ///< The answer's whole JSON text.
    int responseRequest = 0;
    int responseSubRequest = 0;
    std::int64_t cmdId = 0;
};

enum CameraAction : int {
    kCameraActionDelete = 0,
    kCameraActionInsert = 1,
    kCameraActionOnline = 4,
    kCameraActionOffline = 5,
};

/// The values are those of the cache's camera status.
enum DeviceState : int { kDeviceStateUnknown = 0, kDeviceStateOn = 1, kDeviceStateOff = 4 };

/// Gets the whole text of every alarm and status notice.
using WebsocketCommonCallBack = std::function<void(const std::string& message)>;
using AppMessageResponseCallBack = std::function<void(const AppMessageAnswer& answer)>;
/// `action` is a CameraAction.
using CameraActionCallBack = std::function<void(const std::string& deviceId, int action)>;
/// `state` is a DeviceState. Alarms do not come here.
using DeviceStatusCallBack = std::function<void(const std::string& deviceId, int state)>;
using CameraWifiSwitchCallBack = std::function<void(const std::string& deviceId, const std::string& ssid, int result)>;
using XmppMessageCallBack = std::function<void(const XMPP_MSG_INFO& info)>;

namespace zr {

// Each Add appends a listener; each Set replaces the only one of its kind. The result is always 0.
int AddAppMessageResponseCallBack(AppMessageResponseCallBack listener);
int AddCameraActionCallBack(CameraActionCallBack listener);
int AddDeviceStatusCallBack(DeviceStatusCallBack listener);
int AddCameraWifiSwitchCallBack(CameraWifiSwitchCallBack listener);
int SetXmppMessageCallBack(XmppMessageCallBack listener);
void SetWebsocketCommonCallBack(WebsocketCommonCallBack listener);

} // namespace zr
