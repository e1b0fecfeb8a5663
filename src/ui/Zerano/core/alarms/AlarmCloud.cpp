#include "AlarmCloud.h"

#include "base/Text.h"
#include "src/core/ZrSettingsHub/HostConfig.h"
#include "src/net/CRestApi.h"
#include "src/net/UserSession.h"
#include "src/net/forms/PostForm.h"
#include "src/net/http/HttpClient.h"
#include "src/proto/api/CasApi.pb.h"
#include "src/proto/api/CdsApi.pb.h"
#include "src/proto/api/SmbApi.pb.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/models/CoreLog.h"

#include <QDateTime>
#include <QRegularExpression>

using namespace iot::api;

namespace zr::alarms {
namespace {

constexpr const char* kTimeFormat = "yyyy-MM-dd HH:mm:ss";
constexpr std::int64_t kEventWindowMs = 300'000;
constexpr int kEventChannel = 2;

EventListData eventsAfter(std::int64_t start, const std::string& deviceId, const RegionData& region) {
    SectionEventListReq request;
    request.set_device_id(deviceId);
    request.set_channel_id(kEventChannel);
    request.set_gb_flag("true");
    request.set_start_time(start);
    request.set_end_time(start + kEventWindowMs);
    EventListResp response;
    const bool answered = !region.cds_url().empty() && requestEvents(region.cds_url(), request, response) == 0;
    return answered ? response.data() : EventListData();
}

std::string thumbnailAddress(const RegionData& region) {
    std::string address = region.cds_url() + "/orbet/v1/event/thumbnail?";
    if (!IsStgUrl())
        address = replaceAll(address, ".stg.", ".");
    return IsOverseas() ? overseasAddress(address) : address;
}

/// The alarm's event is the earliest motion or sound event that begins from the alarm's second on; the camera may
/// record it a little after it raised the alarm. The list comes newest first, so its first such event would be the
/// camera's latest within the window, as a later alarm's; one that began before is an earlier alarm's.
std::optional<StruAlarmMsgInfo> completed(StruAlarmMsgInfo alarm, std::int64_t start, const EventListData& events,
                                          const RegionData& region) {
    const EventListItem* event = nullptr;
    for (const EventListItem& item : events.event_list()) {
        if (isAlarmType(item.event_type()) && item.start_time() >= start &&
            (!event || item.start_time() < event->start_time()))
            event = &item;
    }
    if (!event || event->event_id().empty())
        return std::nullopt;
    // The pushed type stays: the event found near it may be of the other kind, and a search goes by the type.
    alarm.event_id = event->event_id();
    alarm.start_datetime = timeText(event->start_time());
    alarm.end_datetime = timeText(event->end_time());
    alarm.url = thumbnailAddress(region);
    return alarm;
}

std::string deviceToken(const std::string& deviceId) {
    GetDeviceInfoReq request;
    request.set_deviceid(deviceId);
    GetDeviceInfoResp response;
    CRestApi::GetInstance().GetDeviceInfo(request, response);
    return response.data().empty() ? GetVirtualUserToken() : response.data(0).token();
}

} // namespace

std::string overseasAddress(const std::string& address) {
    static const QRegularExpression homeDomain(R"(^(\w+://[^/]*\.)cn(?=[:/]))");
    return QString::fromStdString(address).replace(homeDomain, "\\1com").toStdString();
}

std::string timeText(std::int64_t timeMs) {
    return QDateTime::fromMSecsSinceEpoch(timeMs).toString(kTimeFormat).toStdString();
}

bool heldAt(const RegionData& region, std::int64_t timeMs) {
    return region.start_time() <= timeMs && (region.end_time() == 0 || region.end_time() > timeMs);
}

int requestRegions(const std::string& deviceId, RegionListResp& regions) {
    kLog.info("RequestRegionList,deviceId:{}", deviceId);
    RegionListReq request;
    request.set_device_id(deviceId);
    request.set_token(GetCameraToken(deviceId));
    return CRestApi::GetInstance().RegionList(request, regions);
}

int requestEvents(const std::string& host, SectionEventListReq& request, EventListResp& events) {
    kLog.info("RequetEventList,url:{}", host);
    return CRestApi::GetInstance().EventListOfRegion(host, request, events);
}

std::optional<StruAlarmMsgInfo> resolveEvent(const StruAlarmMsgInfo& alarm, RegionChoice choice) {
    const QDateTime raised = QDateTime::fromString(QString::fromStdString(alarm.start_datetime), kTimeFormat);
    RegionListResp regions;
    if (!raised.isValid() || requestRegions(alarm.device_id, regions) != 0)
        return std::nullopt;

    const std::int64_t start = raised.toMSecsSinceEpoch();
    for (const RegionData& region : regions.data()) {
        if (choice == RegionChoice::AtAlarmTime && !heldAt(region, start))
            continue;
        const EventListData events = eventsAfter(start, alarm.device_id, region);
        if (choice == RegionChoice::AtAlarmTime || !events.event_list().empty())
            return completed(alarm, start, events, region);
    }
    return std::nullopt;
}

bool downloadThumbnail(const StruAlarmMsgInfo& alarm, const std::filesystem::path& path) {
    const FormFields query{
        {"client_id", GetDecryptedProductKey()}, {"event_id", alarm.event_id}, {"token", deviceToken(alarm.device_id)}};
    return HttpGet(alarm.url + BuildPostArgumentMD5V1(query, "sig", GetDecryptedProductSecret()), path);
}

} // namespace zr::alarms
