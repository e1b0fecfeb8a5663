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

/// Whole hours from "(GMT+08:00) ..." or "offset 19800". Empty when the text holds no readable offset.
std::optional<int> ParseUtcOffset(std::string_view timeZone);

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
void applyOwnDeviceItem(const iot::api::DeviceListItem& item, ZR_DEVICE_INFO& device);

} // namespace zr
