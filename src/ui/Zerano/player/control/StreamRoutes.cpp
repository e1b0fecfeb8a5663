/*
 * Decides where a device's video comes from. For live view, the device's traits give a pair of
 * channels to alternate between. For recordings, they tell whether the cloud is used; if so, the
 * region list is fetched, cut to the wanted window or searched for one moment, and a signed URL is
 * built for a region's host. The functions that walk the regions rely on the list being ordered
 * newest first.
 */
#include "StreamRoutes.h"

#include "base/Crypto.h"
#include "src/net/CRestApi.h"
#include "src/net/UserSession.h"
#include "src/proto/api/CasApi.pb.h"
#include "src/ui/Zerano/devices/DeviceDetail.h"
#include "src/ui/Zerano/player/PlayerLog.h"

#include <algorithm>

namespace {

std::array<TRB::EuChannelMode, 2> channelChoices(const ZR_DEVICE_INFO& device, bool relayOnly) {
    using enum TRB::EuChannelMode;
    // The order of the tests matters: an access point device gets the direct path even when
    // relayOnly is set. Where both entries are equal, step() still flips the index but the channel
    // stays the same.
    if (device.fromAp)
        return {P2PDynamic, P2PDynamic};
    if (!device.supportNewP2P || device.isGbDevice || relayOnly)
        return {Relay, Relay};
    // A camera that records to the cloud is sending to the relay anyway.
    if (device.isSupportFullRelay)
        return {Relay, P2PDynamic};
    return {P2PDynamic, Relay};
}

// The start counts and the end does not: a region from 100 to 200 holds 100 but not 200, so of two
// adjoining regions just one holds the moment they share.
bool holds(const RecordSection& region, std::int64_t time) {
    return region.start <= time && (region.end == 0 || time < region.end);
}

} // namespace

HRChannelChooser::HRChannelChooser(const ZR_DEVICE_INFO& device, bool relayOnly)
    : m_choices(channelChoices(device, relayOnly)) {}

bool UsesCloudRegions(const ZR_DEVICE_INFO& device) {
    if (device.fromAp)
        return false;
    // This comes before the timeline tests, so a full relay device with a uniqueId uses the cloud
    // even if its timeline is the SD card; without a uniqueId the SD card wins, unless it is a GB
    // device.
    if (!device.uniqueId.empty() && device.isSupportFullRelay)
        return true;
    if (!device.isGbDevice && device.viewTimeLine == VIEW_TIMELINE_SERVER)
        return true;
    if (!device.isGbDevice && device.viewTimeLine == VIEW_TIMELINE_SDCARD)
        return false;
    return device.isSupportFullRelay;
}

CloudRegions requestCloudRegions(const ZR_DEVICE_INFO& device) {
    iot::api::RegionListReq request;
    request.set_device_id(device.deviceId);
    request.set_token(device.token);
    iot::api::RegionListResp response;
    if (const int status = CRestApi::GetInstance().RegionList(request, response); status != zr::kStatusOk) {
        kLog.error("RequestRegionList fail,status:{}", status);
    }

    CloudRegions regions;
    for (const auto& region : response.data()) {
        regions.push_back({.start = region.start_time(), .end = region.end_time(), .url = region.cds_url()});
    }
    return regions;
}

std::deque<RecordSection> sectionsInWindow(const CloudRegions& regions, std::int64_t start, std::int64_t end) {
    std::deque<RecordSection> sections;
    for (const RecordSection& region : regions) {
        // A region after the window is skipped, since older ones may still overlap. One that ends
        // before the window stops the walk, as those behind it are older still.
        if (region.start > end)
            continue;
        if (region.end != 0 && region.end < start)
            break;
        // For a window from 100 to 200, an open region from 150 gives 150 to 200, and an older one
        // from 50 to 150 gives 100 to 150. Adding each piece at the front puts the older one
        // first.
        const RecordSection piece{.start = std::max(start, region.start),
                                  .end = region.end == 0 ? end : std::min(end, region.end),
                                  .url = region.url};
        // A region that only touches the window at one of its ends holds none of it. Played, the older region's
        // address would open a window that starts where its recordings stop, in place of the newer region's.
        if (piece.start == piece.end && (start != end || !holds(region, start)))
            continue;
        sections.push_front(piece);
    }
    return sections;
}

// Searches from the back of the list, where the oldest region is. The pointer leads into the
// caller's vector and is valid only as long as that vector is left unchanged.
const RecordSection* regionAround(const CloudRegions& regions, std::int64_t time) {
    const auto found = std::find_if(regions.rbegin(), regions.rend(),
                                    [time](const RecordSection& region) { return holds(region, time); });
    return found == regions.rend() ? nullptr : &*found;
}

std::string BuildSectionDownloadUrl(const ZR_DEVICE_INFO& device, const std::string& host) {
    const std::string productKey = GetDeviceProductKey(device.deviceId);
    const std::string query =
        "client_id=" + productKey + "&device_id=" + device.deviceId + "&token=" + zr::accessToken(device);
    // The signed text is the secret, the channel and then the query, while the URL has the channel
    // after the query. The order inside the signature must stay as it is, or the signature
    // changes. The host is not covered by it.
    const std::string signature =
        zr::crypto::toHex(zr::crypto::md5(zr::GetSecretByProductKey(productKey) + "&channel_id=2&" + query));
    return "ipcamera://" + host + "/orbet/v6/section/download?" + query + "&channel_id=2&sig=" + signature;
}
