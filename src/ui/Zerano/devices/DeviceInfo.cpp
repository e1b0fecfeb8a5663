#include "DeviceInfo.h"

#include <ostream>

namespace {

/// Shows only whether there is a secret.
const char* masked(const std::string& secret) {
    return secret.empty() ? "" : "***";
}

std::ostream& operator<<(std::ostream& out, const LanDeviceInfo& lan) {
    return out << "apIV:" << masked(lan.apIV) << ",apKey:" << masked(lan.apKey) << ",apDesKey:" << masked(lan.apDesKey)
               << ",apSessionID:" << masked(lan.apSessionID) << ",apSn:" << lan.apSn << ",apIP:" << lan.apIP
               << ",alreadyVerify:" << lan.alreadyVerify << ",port:" << lan.port;
}

std::ostream& operator<<(std::ostream& out, const DeviceCapabilityInfo& can) {
    return out << "supportPtz:" << can.supportPtz << ",supportWebSocket:" << can.supportWebSocket
               << ",supportTimeOsd:" << can.supportTimeOsd << ",supportSdCard:" << can.supportSdCard
               << ",supportNewP2P:" << can.supportNewP2P << ",supportHD:" << can.supportHD
               << ",isSupportTalk:" << can.isSupportTalk
               << ",isSupportfullDuplexAudioTalk:" << can.isSupportfullDuplexAudioTalk
               << ",isSupportFullRelay:" << can.isSupportFullRelay;
}

} // namespace

std::ostream& operator<<(std::ostream& out, const DeviceBasicInfo& basic) {
    return out << "shareId:" << basic.shareId << ",channelNo:" << basic.channelNo << ",deviceModel" << basic.deviceModel
               << ",token:" << masked(basic.token) << ",regionUrl:" << basic.regionUrl << ",did:" << basic.did
               << ",audioType:" << basic.audioType << ",deviceType:" << basic.deviceType
               << ",utcOffset:" << basic.utcOffsetSeconds / 3600 << ",viewTimeLine:" << basic.viewTimeLine
               << ",serviceStatus:" << basic.serviceStatus << ",serviceStatusNew:" << basic.serviceStatusNew;
}

std::ostream& operator<<(std::ostream& out, const ZR_DEVICE_INFO& device) {
    out << "\n-deviceId:" << device.deviceId << ",uniqueId:" << device.uniqueId << ",isGbDevice:" << device.isGbDevice
        << ",fromAp:" << device.fromAp << ",SuportLan:" << device.SuportLan;
    out << "\n-DeviceBasicInfo:[" << device.basic() << ']';
    out << "\n-LanDeviceInfo:[" << device.lan() << ']';
    return out << "\n-DeviceCapabilityInfo[" << device.capabilities() << ']';
}
