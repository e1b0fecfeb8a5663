/*
 * Decides whether a tile may play a device and fills in the tile's record of it. The device's
 * details are requested from the service, written to the camera cache, and then copied from the
 * cache into the tile with the fields that belong to this tile alone. The last check, whether the
 * camera is online and switched on, reads the cache again, so it has to follow the fetch. A tile
 * from the LAN list skips the requests and lives on what the cache already holds.
 */
#include "DeviceCheck.h"

#include "Tile.h"
#include "src/proto/api/EsdApi.pb.h"
#include "src/ui/Zerano/core/requests/CloudCalls.h"
#include "src/ui/Zerano/core/support/ZrNetworkManager.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/devices/DeviceDetail.h"

#include <QDateTime>

#include <map>

namespace zr {
namespace {

// The match is exact, case included, and a word outside the table gives 0. "Off" and "OffByManual"
// share the value 4.
int cameraStatusOf(const std::string& word) {
    static const std::map<std::string, int> kCameraStatusValues{
        {"On", kCameraStatusOn}, {"Auto", 2}, {"OffBySchedule", 3}, {"Off", 4}, {"OffByManual", 4}, {"OffUpdate", 5}};
    const auto found = kCameraStatusValues.find(word);
    return found == kCameraStatusValues.end() ? 0 : found->second;
}

// The two kinds of device spell "online" differently, so the caller passes its word.
// checkSending() later reads what is stored here.
void storeDetails(const ZR_DEVICE_INFO& device, const iot::api::DeviceListItem& item, std::string_view onlineWord) {
    UpdateCameraInfoByServer(device.deviceId, device.basic(), device.capabilities());
    UpdateCameraOnlineInfo(device.deviceId, item.onlinestatus() == onlineWord);
    UpdateCameraStatus(device.deviceId, cameraStatusOf(item.devicestatus()));
}

ZrStatus fetchGbDevice(const std::string& deviceId) {
    iot::api::DeviceListItem item;
    if (const ZrStatus status = requestStoreDeviceItem(deviceId, item); status != kStatusOk)
        return status;
    // This is a copy: what is applied to it reaches the cache only through storeDetails().
    ZR_DEVICE_INFO device = *GetCameraInfo(deviceId);
    applyGbDeviceItem(item, device);
    storeDetails(device, item, "1");
    return kStatusOk;
}

ZrStatus fetchOwnDevice(Tile& tile, const std::string& deviceId) {
    if (const ZrStatus status = refreshDeviceAccess(deviceId); status != kStatusOk)
        return status;
    iot::api::DeviceListItem item;
    if (const ZrStatus status = requestOwnDeviceItem(*GetCameraInfo(deviceId), item); status != kStatusOk)
        return status;

    ZR_DEVICE_INFO device = *GetCameraInfo(deviceId);
    if (const ZrStatus status = applyOwnDeviceItem(item, device); status != kStatusOk)
        return status;
    // Only a time zone text that is absent takes this machine's offset; one that is present but of
    // another kind leaves the record's offset alone.
    if (ParseUtcOffset(item.timezone()).kind == UtcOffsetText::Kind::Absent)
        device.utcOffsetSeconds = localUtcOffsetSeconds();
    device.iDVRDays = std::atoi(item.idvrdays().c_str());

    const bool hd = item.settingvalues().hdvideo() == "On";
    tile.set(&VIDEO_SETTING::timelineType, static_cast<VIEW_TIMELINE_TYPE_E>(device.viewTimeLine));
    tile.set(&VIDEO_SETTING::videoQuality, hd ? VIDEO_QUALITY_HD : VIDEO_QUALITY_SD);
    SetCameraVideoClarity(deviceId, hd);
    storeDetails(device, item, "available");
    return kStatusOk;
}

ZrStatus fetchDetails(Tile& tile, const std::string& deviceId) {
    if (deviceId.empty()) {
        TILE_LOG(critical, tile, "DeviceId is empty");
        return kErrorDeviceInfo;
    }
    // A LAN tile needs a network but no internet, and no request is made for it.
    if (tile.get(&TileData::fromLanList))
        return ZrNetworkManager::IsConnect() ? kStatusOk : kErrorNoNetwork;
    if (!ZrNetworkManager::IsConnectToInternet())
        return kErrorNoNetwork;
    return GetCameraInfo(deviceId)->isGbDevice ? fetchGbDevice(deviceId) : fetchOwnDevice(tile, deviceId);
}

// The first match wins. An own device with a session suffix and full relay gets the server even
// when it was found on the LAN; without the suffix, the same LAN device gets the SD card.
VIEW_TIMELINE_TYPE_E timelineOf(const ZR_DEVICE_INFO& device) {
    // A second view of a device shows an event clip, and events are kept in the cloud.
    if (!device.isGbDevice && !device.uniqueId.empty() && device.isSupportFullRelay)
        return VIEW_TIMELINE_SERVER;
    if (device.fromAp)
        return VIEW_TIMELINE_SDCARD;
    if (device.viewTimeLine == VIEW_TIMELINE_SERVER || device.viewTimeLine == VIEW_TIMELINE_SDCARD)
        return static_cast<VIEW_TIMELINE_TYPE_E>(device.viewTimeLine);
    if (device.isSupportFullRelay)
        return VIEW_TIMELINE_SERVER;
    return device.supportSdCard ? VIEW_TIMELINE_SDCARD : VIEW_TIMELINE_TYPE_E{};
}

void adoptRecord(Tile& tile, const std::string& deviceId, const std::string& sessionSuffix) {
    ZR_DEVICE_INFO device = *GetCameraInfo(deviceId);
    device.fromAp = tile.get(&TileData::fromLanList);
    device.uniqueId = sessionSuffix;
    // fetchOwnDevice() sets the quality from the service's answer, but a LAN tile never gets
    // there, so the cached choice is used.
    if (device.fromAp)
        tile.set(&VIDEO_SETTING::videoQuality, GetCameraVideoClarity(deviceId) ? VIDEO_QUALITY_HD : VIDEO_QUALITY_SD);
    // The timeline is worked out first, because the next line moves the record away.
    tile.set(&TileData::timelineType, timelineOf(device));
    tile.set(&TileData::device, std::move(device));
}

ZrStatus checkSending(const Tile& tile) {
    const ZR_DEVICE_INFO device = tile.device();
    if (device.fromAp || device.isGbDevice)
        return kStatusOk;
    // Offline is tested before switched off, so a camera that is both is reported as offline.
    if (!IsCameraOnline(device.deviceId)) {
        TILE_LOG(info, tile, "Device is offline:device id:{}", device.deviceId);
        return kErrorDeviceOffline;
    }
    if (GetCameraStatus(device.deviceId) != kCameraStatusOn) {
        TILE_LOG(info, tile, "Device is not on:device id:{}", device.deviceId);
        return kErrorDeviceSwitchedOff;
    }
    return kStatusOk;
}

} // namespace

ZrStatus checkDeviceInfoAndStatus(Tile& tile, const std::string& deviceId, const std::string& sessionSuffix,
                                  bool checkOnline) {
    // Stored ahead of the checks that can fail, as a retry takes the device id from the tile.
    tile.data.with([&](TileData& data) { data.device.deviceId = deviceId; });
    if (tile.context.IsReachMaxPlayCount(deviceId.c_str()))
        return kErrorPlayLimit;
    if (const ZrStatus status = fetchDetails(tile, deviceId); status != kStatusOk) {
        TILE_LOG(error, tile, "AttachDevice fail:device id:{}", deviceId);
        return status;
    }
    adoptRecord(tile, deviceId, sessionSuffix);
    return checkOnline ? checkSending(tile) : kStatusOk;
}

int localUtcOffsetSeconds() {
    return QDateTime::currentDateTime().offsetFromUtc();
}

} // namespace zr
