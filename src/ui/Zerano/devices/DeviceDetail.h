#pragma once

// The steps of fetching a device's details from the cloud service, for the cache's own fetches and the tiles'.

#include "DeviceInfo.h"

#include <optional>
#include <string>
#include <string_view>

namespace iot::api {
class DeviceListItem;
}

namespace zr {

/// What a device's time-zone text says of its offset east of UTC, such as "(GMT+05:45) Kathmandu" or "offset 19800".
struct UtcOffsetText {
    enum class Kind { Seconds, Absent, Unreadable };
    Kind kind = Kind::Absent;
    int seconds = 0;
};

/// "GMT" with a signed number of hours, and minutes after a colon, up to the next blank; otherwise "offset " with
/// seconds. A text that names neither is Absent; one whose number cannot be read, or lies beyond a day, is Unreadable.
UtcOffsetText ParseUtcOffset(std::string_view timeZone);

// The two requests block on the network. They give kStatusOk and the device's `item`, or kErrorDeviceInfo
// (logged) or kErrorDeviceDeleted.

/// Asks the store service.
ZrStatus requestStoreDeviceItem(const std::string& deviceId, iot::api::DeviceListItem& item);
/// Asks the device service, with accessToken(device).
ZrStatus requestOwnDeviceItem(const ZR_DEVICE_INFO& device, iot::api::DeviceListItem& item);

/// The share token of a shared device, otherwise its own token.
std::string accessToken(const ZR_DEVICE_INFO& device);

/// Takes a GB28181 device's model, token and capabilities from the store service's item.
void applyGbDeviceItem(const iot::api::DeviceListItem& item, ZR_DEVICE_INFO& device);

/// Takes time zone, service status, did, region, talk codec and capabilities from the device service's item.
/// What the item does not tell keeps its value in `device`, as do `token`, `viewTimeLine` and `iDVRDays`.
/// kErrorDeviceInfo (logged), with `device` unchanged, when the item's time zone cannot be read.
ZrStatus applyOwnDeviceItem(const iot::api::DeviceListItem& item, ZR_DEVICE_INFO& device);

} // namespace zr
