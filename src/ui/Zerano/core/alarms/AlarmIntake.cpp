#include "AlarmIntake.h"

#include "AlarmCloud.h"
#include "src/net/UserSession.h"
#include "src/ui/Zerano/core/support/JsonFields.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/models/CoreLog.h"

namespace {
constexpr std::int64_t kDetailsLifeSeconds = 600;
/// 10000-01-01 00:00 UTC. The alarm list shows, sorts and searches a start by its text, which has four digits of year.
constexpr std::int64_t kYear10000Ms = 253'402'300'800'000;
/// The text is of local time, up to 14 hours ahead of UTC: the last start that every time zone shows in year 9999.
constexpr std::int64_t kLastShownStartMs = kYear10000Ms - 14 * 3'600'000;

void dropPushedBeforeSignOut(const StruEventInfo& event) {
    kLog.warn("Alarm of device {} dropped: it was pushed before its account signed out", event.deviceId);
}
} // namespace

std::optional<StruEventInfo> StruEventInfo::parse(std::string_view json) {
    StruEventInfo event;
    JsonFields outer(json);
    outer.optional("deviceid", event.deviceid).optional("eventfrom", event.eventfrom);
    outer.optional("relayxmppmsg", event.relayxmppmsg).optional("request", event.request).optional("type", event.type);

    JsonFields inner(event.relayxmppmsg);
    inner.optional("channelNo", event.channelNo).optional("deviceId", event.deviceId).optional("did", event.did);
    inner.optional("eventType", event.eventType).optional("modelId", event.modelId).optional("uid", event.uid);
    inner.optional("productKey", event.productKey).required("startTime", event.startTime);
    return outer.isSound() && inner.isSound() ? std::optional(event) : std::nullopt;
}

AlarmIntake::~AlarmIntake() {
    m_workers.discardQueued();
    m_requests.discardQueued();
}

void AlarmIntake::receive(std::string message) {
    // The push is of the account signed in now, also when it is read after a sign-out.
    m_workers.post([this, message = std::move(message), signOuts = signOutsSoFar()] { process(message, signOuts); });
}

void AlarmIntake::forgetUnknownDevices() {
    const std::lock_guard lock(m_mutex);
    m_unknown.clear();
    ++m_signOuts;
    // Whatever the answer for which they wait, they are not the next account's. The device's entry stays until its
    // request returns, so that what is pushed after this waits behind it.
    for (auto& [deviceId, events] : m_waiting) {
        for (const StruEventInfo& event : events)
            dropPushedBeforeSignOut(event);
        events.clear();
    }
}

void AlarmIntake::devicesListed(const std::vector<std::string>& deviceIds) {
    const std::lock_guard lock(m_mutex);
    for (const std::string& deviceId : deviceIds)
        m_unknown.erase(deviceId);
}

unsigned AlarmIntake::signOutsSoFar() {
    const std::lock_guard lock(m_mutex);
    return m_signOuts;
}

void AlarmIntake::process(const std::string& message, unsigned signOuts) {
    const std::optional<StruEventInfo> event = StruEventInfo::parse(message);
    if (!event || !zr::alarms::isAlarmType(event->eventType))
        return;
    if (event->deviceId.empty()) {
        kLog.warn("Device id empty");
        return;
    }
    // No camera raised an alarm before 1970, and a start that no date shows could be neither listed nor found. A clock
    // that is years ahead is a camera's mistake, and its alarm is still worth seeing.
    if (event->startTime <= 0 || event->startTime > kLastShownStartMs) {
        kLog.warn("Alarm of device {} dropped: its start time {} is no time", event->deviceId, event->startTime);
        return;
    }

    // A busy camera raises alarms by the minute; its details are not worth a request each time. An alarm that comes
    // while they are asked for waits behind the others of its device.
    bool asks = false;
    bool held = false;
    {
        const std::lock_guard lock(m_mutex);
        if (signOuts != m_signOuts) {
            dropPushedBeforeSignOut(*event);
            return;
        }
        const std::int64_t now = m_clock();
        const auto waiting = m_waiting.find(event->deviceId);
        if (waiting != m_waiting.end()) {
            waiting->second.push_back(*event);
            return;
        }
        if (now - m_refreshed.GetOrStamp(event->deviceId, now) > kDetailsLifeSeconds) {
            m_waiting[event->deviceId].push_back(*event);
            asks = true;
        }
        held = !m_unknown.contains(event->deviceId);
    }
    if (asks)
        m_requests.post([this, deviceId = event->deviceId] { refresh(deviceId); });
    else
        handOn(*event, held, signOuts);
}

/// The service's answer also tells whether the device is still the account's; a request that fails leaves the last
/// answer standing.
void AlarmIntake::refresh(const std::string& deviceId) {
    const unsigned signOuts = signOutsSoFar();
    const ZrStatus status = zr::GetDeviceDetailInfo(deviceId);
    m_refreshed.Stamp(deviceId, m_clock());

    std::unique_lock lock(m_mutex);
    if (signOuts == m_signOuts && status == zr::kErrorDeviceDeleted)
        m_unknown.insert(deviceId);
    else if (signOuts == m_signOuts && status == zr::kStatusOk)
        m_unknown.erase(deviceId);
    // The device's alarms stay in their order: one that comes while the earlier ones are handed on waits for them.
    for (auto waiting = m_waiting.find(deviceId); !waiting->second.empty(); waiting = m_waiting.find(deviceId)) {
        const std::vector<StruEventInfo> events = std::exchange(waiting->second, {});
        // The answer is of the alarms that waited for it; a sign-out has dropped those pushed before it. The next
        // account's alarms that came behind them are judged by what is known of that account alone.
        const bool known = !m_unknown.contains(deviceId);
        const bool held =
            signOuts != m_signOuts ? known : status == zr::kStatusOk || (status != zr::kErrorDeviceDeleted && known);
        const unsigned pushedSince = m_signOuts;
        lock.unlock();
        for (const StruEventInfo& event : events)
            handOn(event, held, pushedSince);
        lock.lock();
    }
    m_waiting.erase(deviceId);
}

void AlarmIntake::handOn(const StruEventInfo& event, bool held, unsigned signOuts) {
    if (!held) {
        kLog.warn("Alarm of device {} dropped: the account holds no such device", event.deviceId);
        return;
    }
    // A sign-out on its way here leaves the alarm to nobody, as the user id read below would be the next account's.
    if (signOutsSoFar() != signOuts) {
        dropPushedBeforeSignOut(event);
        return;
    }
    StruAlarmMsgInfo alarm;
    alarm.alarm_type = event.eventType;
    alarm.user_id = GetUserId();
    alarm.device_name = GetDeviceName(event.deviceId);
    alarm.device_id = event.deviceId;
    alarm.start_datetime = zr::alarms::timeText(event.startTime);
    m_handler(alarm, zr::GetCameraInfo(event.deviceId)->isSupportFullRelay);
}
