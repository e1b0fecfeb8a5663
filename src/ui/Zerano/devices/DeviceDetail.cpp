#include "DeviceDetail.h"

#include "CameraInfo.h"
#include "src/common/ZrJournal/Log.h"
#include "src/net/CRestApi.h"
#include "src/net/UserSession.h"
#include "src/proto/api/EsdApi.pb.h"
#include "src/proto/api/SmbApi.pb.h"

#include <cctype>
#include <cstdlib>
#include <map>

using iot::api::DeviceListItem;

namespace zr {
namespace {

constexpr Logger kLog{"ZrDataCore"};

constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
constexpr int kHoursPerDay = 24;
constexpr int kSecondsPerDay = kHoursPerDay * kSecondsPerHour;
constexpr std::size_t kMaxRegionLength = 99;
constexpr int kUnknownAudioType = -1;

// A device's FEATURE word. One with bits beyond the low sixteen is of another format, and claims no pan and tilt.
constexpr std::uint32_t kFeaturePtz = 1U << 4;
constexpr std::uint32_t kFeatureNoTalk = 1U << 9 | 1U << 13;
constexpr std::uint32_t kKnownFeatures = 0xFFFF;

constexpr DeviceCapabilityInfo kNoCapabilities{.isSupportTalk = false, .isSupportFullRelay = false};

std::optional<std::string_view> textAfter(std::string_view text, std::string_view mark) {
    const std::size_t at = text.find(mark);
    return at == std::string_view::npos ? std::nullopt : std::optional(text.substr(at + mark.size()));
}

std::optional<int> leadingNumber(std::string_view text) {
    try {
        return std::stoi(std::string(text));
    } catch (const std::logic_error&) {
        return std::nullopt;
    }
}

/// One or two digits below 60; the digits stop at the first that is not one, as for the hours.
std::optional<int> leadingMinutes(std::string_view text) {
    const std::size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
    if (digits == 0 || digits > 2)
        return std::nullopt;
    const int minutes = std::stoi(std::string(text.substr(0, digits)));
    return minutes < 60 ? std::optional(minutes) : std::nullopt;
}

int numberOrZero(const std::string& text) {
    return leadingNumber(text).value_or(0);
}

std::uint32_t features(const DeviceListItem& item) {
    return static_cast<std::uint32_t>(item.devcomment().feature());
}

bool hasPtz(const DeviceListItem& item) {
    return (features(item) & kFeaturePtz) && features(item) <= kKnownFeatures;
}

bool hasCloudRecording(const DeviceListItem& item) {
    const int service = numberOrZero(item.servicestatus());
    return numberOrZero(item.idvrdays()) >= 1 && (service == 0 || service == 1);
}

DeviceCapabilityInfo ownCapabilities(const DeviceListItem& item) {
    const auto& supports = item.supportvalues();
    return {.supportPtz = hasPtz(item),
            .supportWebSocket = supports.websocket() == "1",
            .supportTimeOsd = supports.timeosd() == "1",
            .supportSdCard = supports.sdcard() == "1",
            .supportNewP2P = supports.newp2p() == "1",
            .isSupportTalk = !(features(item) & kFeatureNoTalk),
            .isSupportfullDuplexAudioTalk = supports.fullduplextalk() == "1",
            .isSupportFullRelay = hasCloudRecording(item)};
}

std::optional<int> audioType(const DeviceListItem& item) {
    const auto rest = textAfter(item.settingvalues().description(), "audio=");
    if (!rest)
        return std::nullopt;
    // A mark at the very end names no codec, as a mark before a letter does.
    return rest->empty() ? kUnknownAudioType : leadingNumber(rest->substr(0, 1)).value_or(kUnknownAudioType);
}

int switchStatus(const std::string& word) {
    static const std::map<std::string, int> kStatusValues = {
        {"On", kCameraStatusOn}, {"Auto", 2}, {"OffBySchedule", 3}, {"OffByManual", 4}, {"OffUpdate", 5},
    };
    const auto entry = kStatusValues.find(word);
    return entry == kStatusValues.end() ? 0 : entry->second;
}

bool isAvailable(const DeviceListItem& item) {
    return item.onlinestatus() == "available" || item.onlinestatus() == "On";
}

ZrStatus takeFirst(const google::protobuf::RepeatedPtrField<DeviceListItem>& items, DeviceListItem& item) {
    if (items.empty())
        return kErrorDeviceDeleted;
    item = items[0];
    return kStatusOk;
}

/// `apply` works on the record as it is now: it may have been changed while the request was under way. When it fails,
/// nothing is stored.
ZrStatus storeDetails(const std::string& deviceId, const DeviceListItem& item, bool online,
                      const std::function<ZrStatus(ZR_DEVICE_INFO&)>& apply) {
    ZR_DEVICE_INFO device = *GetCameraInfo(deviceId);
    if (const ZrStatus status = apply(device); status != kStatusOk)
        return status;
    UpdateCameraInfoByServer(deviceId, device.basic(), device.capabilities());
    UpdateCameraOnlineInfo(deviceId, online);
    UpdateCameraStatus(deviceId, switchStatus(item.devicestatus()));
    return kStatusOk;
}

} // namespace

UtcOffsetText ParseUtcOffset(std::string_view timeZone) {
    using Kind = UtcOffsetText::Kind;
    std::optional<int> seconds;
    if (auto rest = textAfter(timeZone, "GMT")) {
        rest = rest->substr(0, rest->find(' '));
        // The minutes of "+05:45" count: time zones of half and quarter hours exist.
        const std::size_t colon = rest->find(':');
        const auto hours = leadingNumber(rest->substr(0, colon));
        const auto minutes =
            colon == std::string_view::npos ? std::optional(0) : leadingMinutes(rest->substr(colon + 1));
        const bool west = rest->find('-') < rest->find_first_of("0123456789");
        if (hours && minutes && std::abs(*hours) <= kHoursPerDay)
            seconds = *hours * kSecondsPerHour + (west ? -1 : 1) * *minutes * kSecondsPerMinute;
    } else if (const auto text = textAfter(timeZone, "offset ")) {
        seconds = leadingNumber(*text);
    } else {
        return {Kind::Absent};
    }
    if (!seconds || std::abs(*seconds) > kSecondsPerDay)
        return {Kind::Unreadable};
    return {Kind::Seconds, *seconds};
}

std::string accessToken(const ZR_DEVICE_INFO& device) {
    return device.shareId.empty() ? device.token : GetShareToken(device.shareId);
}

ZrStatus requestStoreDeviceItem(const std::string& deviceId, DeviceListItem& item) {
    iot::api::GetDeviceInfoReq request;
    request.set_deviceid(deviceId);
    iot::api::GetDeviceInfoResp response;
    if (CRestApi::GetInstance().GetDeviceInfo(request, response) != kStatusOk) {
        kLog.error("GetDeviceInfo fail,status:{}", kErrorDeviceInfo);
        return kErrorDeviceInfo;
    }
    return takeFirst(response.data(), item);
}

ZrStatus requestOwnDeviceItem(const ZR_DEVICE_INFO& device, DeviceListItem& item) {
    iot::api::DeviceListByUserIdReq request;
    request.set_deviceid(device.deviceId);
    request.set_token(accessToken(device));
    if (!device.shareId.empty())
        request.set_oemcode(GetDeviceProductKey(device.deviceId));
    iot::api::DeviceListByUserIdResp response;
    if (CRestApi::GetInstance().DeviceListByUserId(request, response) != kStatusOk) {
        kLog.error("ServiceDeviceDeviceList fail,status:{}", kErrorDeviceInfo);
        return kErrorDeviceInfo;
    }
    return takeFirst(response.devicelist(), item);
}

void applyGbDeviceItem(const DeviceListItem& item, ZR_DEVICE_INFO& device) {
    device.deviceModel = item.modelid();
    device.token = item.token();
    device.capabilities() = kNoCapabilities;
    device.supportPtz = hasPtz(item);
    device.isSupportFullRelay = item.hasservice() != "0";
}

ZrStatus applyOwnDeviceItem(const DeviceListItem& item, ZR_DEVICE_INFO& device) {
    const UtcOffsetText zone = ParseUtcOffset(item.timezone());
    if (zone.kind == UtcOffsetText::Kind::Unreadable) {
        kLog.error("timeZone unreadable:{},deviceid:{}", item.timezone(), device.deviceId);
        return kErrorDeviceInfo;
    }
    if (zone.kind == UtcOffsetText::Kind::Seconds)
        device.utcOffsetSeconds = zone.seconds;
    device.serviceStatus = numberOrZero(item.servicestatus());
    device.serviceStatusNew = numberOrZero(item.servicestatusnew());
    device.did = item.did();
    device.capabilities() = ownCapabilities(item);
    if (device.isSupportTalk)
        device.audioType = audioType(item).value_or(device.audioType);

    if (item.region().size() <= kMaxRegionLength) {
        device.regionUrl = item.region();
    } else {
        kLog.error("$$##GetDeviceDetailInfoSelf deviceid:{},Region length too long", device.deviceId);
    }
    return kStatusOk;
}

ZrStatus GetDeviceDetailInfoGb(const std::string& deviceId) {
    if (deviceId.empty())
        return kStatusBadArgument;
    DeviceListItem item;
    if (const ZrStatus status = requestStoreDeviceItem(deviceId, item); status != kStatusOk)
        return status;

    return storeDetails(deviceId, item, isAvailable(item) || item.onlinestatus() == "1", [&](ZR_DEVICE_INFO& device) {
        applyGbDeviceItem(item, device);
        return kStatusOk;
    });
}

ZrStatus GetDeviceDetailInfoSelf(const std::string& deviceId) {
    auto known = GetCameraInfo(deviceId);
    if (!known)
        return kStatusBadArgument;
    DeviceListItem item;
    if (known->token.empty()) {
        if (const ZrStatus status = requestStoreDeviceItem(deviceId, item); status != kStatusOk)
            return status;
        known->token = item.token();
        UpdateCameraToken(deviceId, known->token);
    }
    if (const ZrStatus status = requestOwnDeviceItem(*known, item); status != kStatusOk)
        return status;

    return storeDetails(deviceId, item, isAvailable(item), [&](ZR_DEVICE_INFO& device) {
        if (const ZrStatus status = applyOwnDeviceItem(item, device); status != kStatusOk)
            return status;
        device.token = accessToken(*known);
        device.viewTimeLine = numberOrZero(item.settingvalues().viewtimeline());
        return kStatusOk;
    });
}

ZrStatus GetDeviceDetailInfo(const std::string& deviceId) {
    const auto device = GetCameraInfo(deviceId);
    if (!device)
        return kStatusBadArgument;
    return device->isGbDevice ? GetDeviceDetailInfoGb(deviceId) : GetDeviceDetailInfoSelf(deviceId);
}

} // namespace zr
