#pragma once

// The process-wide cache of what the client knows about each device (see CameraInfoMgr).
// Any thread may call any of these. Records are handed out as copies; change one through an Update function.
// Unless noted, a function that returns ZrStatus gives kStatusOk, or kStatusBadArgument for an empty id.

#include "DeviceInfo.h"

#include <functional>
#include <optional>
#include <string>

namespace zr {

/// The switch status of a camera that is on. The other values name the reason why it is not; 0 is "unknown".
inline constexpr int kCameraStatusOn = 1;

/// The device's record, created with defaults when it is new. Empty only for an empty id.
std::optional<ZR_DEVICE_INFO> GetCameraInfo(const std::string& deviceId);

/// Changes the cached record (created when new) in place. `change` runs under the cache's lock.
ZrStatus ModifyCameraInfo(const std::string& deviceId, const std::function<void(ZR_DEVICE_INFO&)>& change);

/// Empty for an unknown device.
std::string GetCameraToken(const std::string& deviceId);

// State kept beside the records. The getters answer false or 0 for an unknown device.
bool IsCameraOnline(const std::string& deviceId);
ZrStatus UpdateCameraOnlineInfo(const std::string& deviceId, bool online);
bool GetLanCameraOnline(const std::string& deviceId);
ZrStatus UpdateLanCameraOnlineInfo(const std::string& deviceId, bool online);
int GetCameraStatus(const std::string& deviceId);
ZrStatus UpdateCameraStatus(const std::string& deviceId, int status);
bool GetCameraVideoClarity(const std::string& deviceId);
ZrStatus SetCameraVideoClarity(const std::string& deviceId, bool hd);

/// False only for a LAN device whose credentials have yet to be verified.
bool CheckLanCameraVerify(const std::string& deviceId);

/// Stores a newly discovered, unverified LAN part. The service's capabilities win over the LAN's.
ZrStatus UpdateCameraInfoByLan(const std::string& deviceId, const LanDeviceInfo& lan,
                               const DeviceCapabilityInfo& capabilities);
ZrStatus UpdateCameraInfoByServer(const std::string& deviceId, const DeviceBasicInfo& basic,
                                  const DeviceCapabilityInfo& capabilities);

// These three also give kStatusBadArgument for a device that is not known on the LAN.
ZrStatus UpdateCameraLanDesKey(const std::string& deviceId, const std::string& key);
ZrStatus UpdateCameraLanIP(const std::string& deviceId, const std::string& ip);
/// The camera changed its LAN keys, so its credentials must be verified again.
ZrStatus UpdateCameraLanKeyAndIV(const std::string& deviceId, const std::string& key, const std::string& iv);

/// Without support the LAN part is forgotten. kStatusBadArgument for an unknown device.
ZrStatus UpdateCameraLanSupport(const std::string& deviceId, bool support);

/// Forgets what the service said about the device.
ZrStatus UpdateCameraRemove(const std::string& deviceId);
/// Forgets what the service said about every device, as at a sign-out: their tokens and details were given to that
/// sign-in, and the next one fetches its own.
void ForgetServerInfoOfAllCameras();

/// A changed token marks the service's details as out of date. Without `shareId` the stored one stays.
ZrStatus UpdateCameraToken(const std::string& deviceId, const std::string& token,
                           const std::optional<std::string>& shareId = std::nullopt);

/// Updates the first device, by id, that has this share id. kStatusFailed when there is none or the id is empty.
ZrStatus UpdateCameraTokenByShareId(const std::string& shareId, const std::string& token);

// Fetch a device's details from the cloud service into the cache. They block on the network, and give
// kStatusOk, kErrorDeviceInfo (a request failed) or kErrorDeviceDeleted (the service does not know the device).
ZrStatus GetDeviceDetailInfoGb(const std::string& deviceId);
ZrStatus GetDeviceDetailInfoSelf(const std::string& deviceId);
/// Whichever of the two fits the device.
ZrStatus GetDeviceDetailInfo(const std::string& deviceId);

} // namespace zr
