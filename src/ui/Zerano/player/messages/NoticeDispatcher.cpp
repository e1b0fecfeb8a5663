#include "NoticeDispatcher.h"

#include "AppMessage.h"
#include "src/ui/Zerano/player/PlayerLog.h"

#include <functional>
#include <map>
#include <optional>

using zr::json::Reader;

namespace {

constexpr const char* kRelayedKey = "relayxmppmsg";

const std::map<std::string, CameraAction> kCameraActionWords = {
    {"delete", kCameraActionDelete},
    {"insert", kCameraActionInsert},
    {"online", kCameraActionOnline},
    {"offline", kCameraActionOffline},
};

enum EventType { kEventSwitchedOn = 302, kEventSwitchedOff = 303 };

enum class Notice { Event, CameraAction, Answer, Account, Ignored };

Reader relayedMessage(const std::string& message) {
    return Reader::parse(Reader::parse(message).requiredText(kRelayedKey));
}

Notice classifyBy(const std::function<bool(const char*)>& hasKey) {
    if (hasKey("eventType"))
        return Notice::Event;
    if (hasKey("action"))
        return Notice::CameraAction;
    if (hasKey("responseRequest") && hasKey("responseSubRequest"))
        return Notice::Answer;
    if (hasKey("request") && hasKey("subRequest"))
        return Notice::Ignored; // Another client's request.
    return Notice::Account;
}

/// Goes by the keys of the relayed message, since its values (network names, say) may hold any word.
Notice classify(const std::string& message) {
    const auto mentions = [&](const char* word) { return message.find(word) != std::string::npos; };
    if (!mentions(kRelayedKey))
        return Notice::Ignored;
    try {
        const Reader relayed = relayedMessage(message);
        const Reader content = relayed.hasObject("msgContent") ? relayed.object("msgContent") : relayed;
        return classifyBy([&](const char* key) { return relayed.has(key) || content.has(key); });
    } catch (const zr::json::Error&) {
        return classifyBy(mentions); // Unreadable; the handler that it was meant for deals with that.
    }
}

/// Only the switch events tell a camera's state; alarms and the cloud's other events say nothing about it.
std::optional<DeviceState> deviceState(std::int64_t eventType) {
    if (eventType == kEventSwitchedOn)
        return kDeviceStateOn;
    if (eventType == kEventSwitchedOff)
        return kDeviceStateOff;
    return std::nullopt;
}

} // namespace

template <typename Listener>
void NoticeDispatcher::add(Listeners<Listener>& listeners, Listener listener) {
    const std::lock_guard lock(m_mutex);
    listeners.push_back(std::move(listener));
}

template <typename Listener>
void NoticeDispatcher::replace(Listeners<Listener>& listeners, Listener listener) {
    const std::lock_guard lock(m_mutex);
    listeners = {std::move(listener)};
}

template <typename Listener, typename... Args>
void NoticeDispatcher::notify(const Listeners<Listener>& listeners, const Args&... args) const {
    std::unique_lock lock(m_mutex);
    const Listeners<Listener> snapshot = listeners;
    lock.unlock();
    for (const Listener& listener : snapshot) {
        if (listener)
            listener(args...);
    }
}

void NoticeDispatcher::setCommonCallBack(WebsocketCommonCallBack listener) {
    replace(m_common, std::move(listener));
}

void NoticeDispatcher::setXmppMessageCallBack(XmppMessageCallBack listener) {
    replace(m_xmpp, std::move(listener));
}

void NoticeDispatcher::addAppMessageResponseCallBack(AppMessageResponseCallBack listener) {
    add(m_answers, std::move(listener));
}

void NoticeDispatcher::addCameraActionCallBack(CameraActionCallBack listener) {
    add(m_cameraActions, std::move(listener));
}

void NoticeDispatcher::addDeviceStatusCallBack(DeviceStatusCallBack listener) {
    add(m_deviceStatus, std::move(listener));
}

void NoticeDispatcher::addCameraWifiSwitchCallBack(CameraWifiSwitchCallBack listener) {
    add(m_wifiSwitch, std::move(listener));
}

void NoticeDispatcher::dispatch(const std::string& message) {
    kLog.info("WebsocketCommenSessionCallBack:{}", message);
    if (message == m_lastMessage) {
        kLog.info("WebsocketCommenSessionCallBack same as last message");
        return;
    }
    m_lastMessage = message;

    try {
        switch (classify(message)) {
        case Notice::Event: notify(m_common, message); return HandleDeviceStatusCallBack(message);
        case Notice::CameraAction: return HandleDeviceActionCallBack(message);
        case Notice::Answer: return HandleXmppMsgCallBackResponse(message);
        case Notice::Account: return HandleXmppDefaultCallBack(message);
        case Notice::Ignored: return;
        }
    } catch (const std::exception&) {
        // An unreadable status or action notice is dropped; its text is in the log already.
    }
}

void NoticeDispatcher::HandleDeviceStatusCallBack(const std::string& message) const {
    const Reader event = relayedMessage(message);
    const std::optional<DeviceState> state = deviceState(event.requiredNumber("eventType"));
    if (state)
        notify(m_deviceStatus, event.requiredText("deviceId"), *state);
}

void NoticeDispatcher::HandleDeviceActionCallBack(const std::string& message) const {
    const Reader notice = relayedMessage(message);
    const auto action = kCameraActionWords.find(notice.requiredText("action"));
    if (action != kCameraActionWords.end())
        notify(m_cameraActions, notice.requiredText("deviceid"), action->second);
}

void NoticeDispatcher::HandleXmppMsgCallBackResponse(const std::string& message) const {
    try {
        const Reader relay = Reader::parse(message);
        // Read only so that a mistyped envelope is refused as a whole.
        for (const char* key : {"error", "request", "type"})
            relay.int32(key);
        relay.text("eventfrom");

        const std::string text = relay.text(kRelayedKey);
        const CAMERA_APP_RESPONSE answer = CAMERA_APP_RESPONSE::fromJson(text).value();
        notify(m_answers, AppMessageAnswer{.response = answer.response,
                                           .deviceId = relay.text("deviceid"),
                                           .relayMessage = text,
                                           .responseRequest = answer.responseRequest,
                                           .responseSubRequest = answer.responseSubRequest,
                                           .cmdId = relay.int64("cmdId")});
    } catch (const std::exception&) {
        kLog.error("WebsocketCommenSessionCallBack,Parse SENDMESSAGE_RESPONSE fail");
    }
}

void NoticeDispatcher::HandleXmppDefaultCallBack(const std::string& message) const {
    try {
        Reader::parse(message).requiredText("deviceid");
        const Reader notice = relayedMessage(message);
        notify(m_xmpp, XMPP_MSG_INFO{.code = notice.text("code"),
                                     .reason = notice.text("reason"),
                                     .tokens = notice.text("tokens"),
                                     .userName = notice.text("userName"),
                                     .type = notice.text("type"),
                                     .userId = notice.text("userId")});
    } catch (const std::exception&) {
        kLog.error("WebsocketCommenSessionCallBack,Parse WEBXMPP_SMB_NOTIFY fail");
    }
}

void NoticeDispatcher::ProcessCameraWifiSwitchCallBack(const std::string& deviceId, const std::string& ssid) const {
    try {
        notify(m_wifiSwitch, deviceId, ssid, 0);
    } catch (const std::exception&) {
        kLog.error("ProcessCameraWifiSwitchCallBack,Parse SENDMESSAGE_RESPONSE fail");
    }
}
