#pragma once

#include "src/ui/Zerano/player/CameraNotices.h"

#include <mutex>
#include <string>
#include <vector>

/// Sorts the messages that the service pushes and hands each to its listeners.
///
/// Any thread may register, also from inside a listener. Only one thread at a time may dispatch. A listener that
/// throws ends the pass over its message.
class NoticeDispatcher {
public:
    void setCommonCallBack(WebsocketCommonCallBack listener);
    void setXmppMessageCallBack(XmppMessageCallBack listener);
    void addAppMessageResponseCallBack(AppMessageResponseCallBack listener);
    void addCameraActionCallBack(CameraActionCallBack listener);
    void addDeviceStatusCallBack(DeviceStatusCallBack listener);
    void addCameraWifiSwitchCallBack(CameraWifiSwitchCallBack listener);

    /// A message that equals the one before it is dropped.
    void dispatch(const std::string& message);

    /// Tells the Wi-Fi switch listeners that the request has gone out. Any thread.
    void ProcessCameraWifiSwitchCallBack(const std::string& deviceId, const std::string& ssid) const;

private:
    template <typename Listener>
    using Listeners = std::vector<Listener>;

    template <typename Listener>
    void add(Listeners<Listener>& listeners, Listener listener);
    template <typename Listener>
    void replace(Listeners<Listener>& listeners, Listener listener);
    template <typename Listener, typename... Args>
    void notify(const Listeners<Listener>& listeners, const Args&... args) const;

    void HandleDeviceStatusCallBack(const std::string& message) const;
    void HandleDeviceActionCallBack(const std::string& message) const;
    void HandleXmppMsgCallBackResponse(const std::string& message) const;
    void HandleXmppDefaultCallBack(const std::string& message) const;

    mutable std::mutex m_mutex;
    Listeners<WebsocketCommonCallBack> m_common;
    Listeners<XmppMessageCallBack> m_xmpp;
    Listeners<AppMessageResponseCallBack> m_answers;
    Listeners<CameraActionCallBack> m_cameraActions;
    Listeners<DeviceStatusCallBack> m_deviceStatus;
    Listeners<CameraWifiSwitchCallBack> m_wifiSwitch;

    std::string m_lastMessage; ///< Touched only by the dispatching thread.
};
