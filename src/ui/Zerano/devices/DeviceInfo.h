#pragma once

#include "PlayTypes.h"

#include <QMetaType>

#include <iosfwd>
#include <string>

/// What the cloud service reports about a device.
struct DeviceBasicInfo {
    std::string shareId; ///< Empty unless another account shares the device with the user.
    std::string channelNo;
    std::string deviceModel;
    std::string token; ///< The device's access token; for a shared device the share token.
    std::string regionUrl;
    std::string did;
    int deviceType = 0;
    int audioType = 0;                       ///< Talk codec: 0 AAC, 1 G.726, 2 G.711 A-law, 3 G.711 mu-law.
    int utcOffsetSeconds = 8 * 3600;         ///< East of Greenwich, to the minute that the time zone names.
    int viewTimeLine = VIEW_TIMELINE_SERVER; ///< The service may send other values for "no preference".
    int serviceStatus = 0;
    int serviceStatusNew = 0;
    int iDVRDays = 0; ///< Days of cloud recording.
};

/// What LAN discovery learns about a device.
struct LanDeviceInfo {
    std::string apIV;
    std::string apKey;
    std::string apDesKey; ///< Learned by a successful credential check.
    std::string apSessionID;
    std::string apSn;
    std::string apIP;
    bool alreadyVerify = false;
    int port = 0;
};

struct DeviceCapabilityInfo {
    bool supportPtz = false;
    bool supportWebSocket = false;
    bool supportTimeOsd = false;
    bool supportSdCard = false;
    bool supportNewP2P = false;
    bool supportHD = false;
    bool isSupportTalk = true;
    bool isSupportfullDuplexAudioTalk = false;
    bool isSupportFullRelay = true; ///< The device has a usable cloud recording service.
};

/// The service marks the ids that it gives to GB28181 devices.
inline bool isGbDeviceId(const std::string& deviceId) {
    return deviceId.find("gb") != std::string::npos;
}

/// Everything the client knows about one device, and at the same time the play parameters of a tile.
/// A plain value: copy it freely. The fields of the three parts are reached directly (`device.token`).
struct ZR_DEVICE_INFO : DeviceBasicInfo, LanDeviceInfo, DeviceCapabilityInfo {
    std::string deviceId;
    std::string uniqueId;       ///< Gives a second view of the device a stream of its own; empty in the cache.
    bool hasServerInfo = false; ///< The basic and capability parts came from the service and are current.
    bool isGbDevice = true;     ///< A GB28181 device.
    bool isDeleted = false;     ///< Set only on a tile's copy.
    bool fromAp = false;        ///< Play over the LAN; set only on a tile's copy.
    bool SuportLan = false;     ///< The LAN part is valid.

    DeviceBasicInfo& basic() { return *this; }
    const DeviceBasicInfo& basic() const { return *this; }
    LanDeviceInfo& lan() { return *this; }
    const LanDeviceInfo& lan() const { return *this; }
    DeviceCapabilityInfo& capabilities() { return *this; }
    const DeviceCapabilityInfo& capabilities() const { return *this; }
};

/// The printed forms are meant for the log: tokens and keys are masked.
std::ostream& operator<<(std::ostream& out, const DeviceBasicInfo& basic);
std::ostream& operator<<(std::ostream& out, const ZR_DEVICE_INFO& device);

Q_DECLARE_METATYPE(ZR_DEVICE_INFO)
