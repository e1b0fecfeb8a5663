#include "CameraInfo.h"

#include "CameraInfoMgr.h"
#include "src/common/ZrJournal/Log.h"

namespace zr {
namespace {

constexpr Logger kLog{"ZrDataCore"};

using State = CameraInfoMgr::State;

CameraInfoMgr& cache() {
    return CameraInfoMgr::Instance();
}

ZrStatus statusOf(bool done) {
    return done ? kStatusOk : kStatusBadArgument;
}

ZrStatus updateLanPart(const std::string& deviceId, const std::function<void(LanDeviceInfo&)>& change) {
    return statusOf(cache().update(deviceId, [&](ZR_DEVICE_INFO& device) {
        if (device.SuportLan)
            change(device.lan());
        return device.SuportLan;
    }));
}

void forgetServerInfo(ZR_DEVICE_INFO& device) {
    device.basic() = {};
    device.hasServerInfo = false;
}

} // namespace

std::optional<ZR_DEVICE_INFO> GetCameraInfo(const std::string& deviceId) {
    std::optional<ZR_DEVICE_INFO> copy;
    ModifyCameraInfo(deviceId, [&](const ZR_DEVICE_INFO& device) { copy = device; });
    if (!copy)
        kLog.critical("Empty deviceId,unknow action");
    return copy;
}

ZrStatus ModifyCameraInfo(const std::string& deviceId, const std::function<void(ZR_DEVICE_INFO&)>& change) {
    return statusOf(cache().upsert(deviceId, [&](ZR_DEVICE_INFO& device, bool) { change(device); }));
}

std::string GetCameraToken(const std::string& deviceId) {
    return cache().find(deviceId).value_or(ZR_DEVICE_INFO{}).token;
}

bool IsCameraOnline(const std::string& deviceId) {
    return cache().state(deviceId).online;
}

ZrStatus UpdateCameraOnlineInfo(const std::string& deviceId, bool online) {
    kLog.info("UpdateCameraOnlineInfo deviceId:{},online:{:d}", deviceId, online);
    return statusOf(cache().setState(deviceId, &State::online, online));
}

bool GetLanCameraOnline(const std::string& deviceId) {
    return cache().state(deviceId).lanOnline;
}

ZrStatus UpdateLanCameraOnlineInfo(const std::string& deviceId, bool online) {
    kLog.info("UpdateLanCameraOnlineInfo deviceId:{},online:{:d}", deviceId, online);
    return statusOf(cache().setState(deviceId, &State::lanOnline, online));
}

int GetCameraStatus(const std::string& deviceId) {
    return cache().state(deviceId).status;
}

ZrStatus UpdateCameraStatus(const std::string& deviceId, int status) {
    kLog.info("UpdateCameraStatus deviceId:{},status:{}", deviceId, status);
    return statusOf(cache().setState(deviceId, &State::status, status));
}

bool GetCameraVideoClarity(const std::string& deviceId) {
    return cache().state(deviceId).hd;
}

ZrStatus SetCameraVideoClarity(const std::string& deviceId, bool hd) {
    return statusOf(cache().setState(deviceId, &State::hd, hd));
}

bool CheckLanCameraVerify(const std::string& deviceId) {
    const auto device = cache().find(deviceId);
    return !device || !device->SuportLan || device->alreadyVerify;
}

ZrStatus UpdateCameraInfoByLan(const std::string& deviceId, const LanDeviceInfo& lan,
                               const DeviceCapabilityInfo& capabilities) {
    kLog.info("UpdateCameraInfoByLan deviceId:{}", deviceId);
    return statusOf(cache().upsert(deviceId, [&](ZR_DEVICE_INFO& device, bool isNew) {
        if (isNew)
            device.isGbDevice = false; // Only our own cameras answer LAN discovery.
        if (!device.hasServerInfo)
            device.capabilities() = capabilities;
        device.lan() = lan;
        device.SuportLan = true;
        device.alreadyVerify = false;
    }));
}

ZrStatus UpdateCameraInfoByServer(const std::string& deviceId, const DeviceBasicInfo& basic,
                                  const DeviceCapabilityInfo& capabilities) {
    kLog.info("UpdateCameraInfoByServer deviceId:{}", deviceId);
    return ModifyCameraInfo(deviceId, [&](ZR_DEVICE_INFO& device) {
        device.basic() = basic;
        device.capabilities() = capabilities;
        device.hasServerInfo = true;
    });
}

ZrStatus UpdateCameraLanDesKey(const std::string& deviceId, const std::string& key) {
    kLog.info("UpdateCameraLanDesKey deviceId:{}", deviceId);
    return updateLanPart(deviceId, [&](LanDeviceInfo& lan) {
        lan.apDesKey = key;
        lan.alreadyVerify = !key.empty();
    });
}

ZrStatus UpdateCameraLanIP(const std::string& deviceId, const std::string& ip) {
    kLog.info("UpdateCameraLanIP deviceId:{},ip:{}", deviceId, ip);
    return updateLanPart(deviceId, [&](LanDeviceInfo& lan) { lan.apIP = ip; });
}

ZrStatus UpdateCameraLanKeyAndIV(const std::string& deviceId, const std::string& key, const std::string& iv) {
    kLog.info("UpdateCameraLanKeyAndIV deviceId:{}", deviceId);
    return updateLanPart(deviceId, [&](LanDeviceInfo& lan) {
        lan.apKey = key;
        lan.apIV = iv;
        lan.apDesKey.clear();
        lan.alreadyVerify = false;
    });
}

ZrStatus UpdateCameraLanSupport(const std::string& deviceId, bool support) {
    kLog.info("UpdateCameraLanSupport deviceId:{},support:{:d}", deviceId, support);
    return statusOf(cache().update(deviceId, [&](ZR_DEVICE_INFO& device) {
        device.SuportLan = support;
        if (!support)
            device.lan() = {};
        return true;
    }));
}

ZrStatus UpdateCameraRemove(const std::string& deviceId) {
    kLog.info("UpdateCameraRemove deviceId:{}", deviceId);
    cache().update(deviceId, [](ZR_DEVICE_INFO& device) {
        forgetServerInfo(device);
        return true;
    });
    return statusOf(!deviceId.empty());
}

void ForgetServerInfoOfAllCameras() {
    const std::size_t count = cache().updateEach(forgetServerInfo);
    kLog.info("ForgetServerInfoOfAllCameras devices:{}", count);
}

ZrStatus UpdateCameraToken(const std::string& deviceId, const std::string& token,
                           const std::optional<std::string>& shareId) {
    kLog.info("UpdateCameraToken deviceId:{}", deviceId);
    return ModifyCameraInfo(deviceId, [&](ZR_DEVICE_INFO& device) {
        if (device.token != token)
            device.hasServerInfo = false;
        device.token = token;
        if (shareId)
            device.shareId = *shareId;
    });
}

ZrStatus UpdateCameraTokenByShareId(const std::string& shareId, const std::string& token) {
    kLog.info("UpdateCameraToken shareId:{}", shareId);
    if (shareId.empty())
        return kStatusFailed; // That would match any of the user's own devices.
    const bool found = cache().updateFirst([&](ZR_DEVICE_INFO& device) {
        if (device.shareId == shareId)
            device.token = token;
        return device.shareId == shareId;
    });
    return found ? kStatusOk : kStatusFailed;
}

} // namespace zr
