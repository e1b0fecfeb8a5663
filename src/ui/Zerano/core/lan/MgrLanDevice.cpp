#include "MgrLanDevice.h"

#include "LanLink.h"
#include "adapters/host/HostFacts.h"
#include "src/core/ZrSettingsHub/CityConfig.h"
#include "src/core/ZrSettingsHub/HostConfig.h"
#include "src/net/CRestApi.h"
#include "src/proto/api/EsdApi.pb.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/models/CoreLog.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace {

constexpr auto kCheckPeriod = 15s;
constexpr auto kLoadingTime = 6s;
constexpr std::int64_t kSilenceLimitMs = 20'000;

void logNotice(const LAN_DEVICE_INFO& notice) {
    kLog.in("MgrLanDevice::_HandleGetDeviceInfoNotify")
        .info("Lan notify,mac:{},key:***,iv:***,register_status:{},passwd_status:{},net_status:{}", notice.mac,
              notice.register_status, notice.passwd_status, notice.net_status);
}

void updateCameraCache(const LAN_DEVICE_INFO& device) {
    LanDeviceInfo lan;
    lan.apIV = device.iv2;
    lan.apKey = device.key2;
    lan.apSessionID = device.sessionid;
    lan.apSn = device.sn;
    lan.apIP = device.ip;
    lan.port = device.port;
    const DeviceCapabilityInfo capabilities{.supportPtz = device.supports("PTZ"),
                                            .supportSdCard = true,
                                            .supportHD = device.supports("HD"),
                                            .isSupportTalk = device.supports("SPEAKER") && device.supports("MIC"),
                                            .isSupportfullDuplexAudioTalk = device.supports("DUPLEX"),
                                            .isSupportFullRelay = false};
    zr::UpdateCameraInfoByLan(device.mac, lan, capabilities);
    zr::UpdateLanCameraOnlineInfo(device.mac, true);
    zr::SetCameraVideoClarity(device.mac, device.HD == "on");
}

} // namespace

MgrLanDevice::MgrLanDevice(QObject* parent) : QObject(parent) {
    m_checkTimer.setInterval(kCheckPeriod);
    m_loadingTimer.setInterval(kLoadingTime);
    connect(&m_checkTimer, &QTimer::timeout, this, &MgrLanDevice::slotCheckDevice);
    connect(&m_loadingTimer, &QTimer::timeout, this, [this] { emit signalShowLanLoading(false); });
    connect(this, &MgrLanDevice::signalStopTimerStopShowLoading, &m_loadingTimer, &QTimer::stop);
}

MgrLanDevice::~MgrLanDevice() {
    Stop();
}

void MgrLanDevice::Start() {
    if (m_link)
        return;
    // First, so that no camera is found before its credentials are known.
    m_credentials.load();
    m_link = std::make_unique<LanLink>();
    if (!m_link->listen([this](const LAN_DEVICE_INFO& notice) { _HandleGetDeviceInfoNotify(notice); }))
        kLog.error("startUdpSendProcess fail");
    m_checkTimer.start();
}

void MgrLanDevice::Stop() {
    if (!m_link)
        return;
    m_checkTimer.stop();
    m_link->stopListening();
    for (TaskPool* pool : {&m_queries, &m_rechecks})
        pool->discardQueued();
    for (TaskPool* pool : {&m_queries, &m_rechecks})
        pool->waitUntilIdle();
    m_link.reset();
    m_credentials.save();
}

void MgrLanDevice::_HandleGetDeviceInfoNotify(const LAN_DEVICE_INFO& notice) {
    const std::lock_guard lock(m_deviceMutex);
    const auto [entry, isNew] = m_mapLanDevice.try_emplace(notice.mac);
    Known& known = entry->second;
    if (isNew) {
        logNotice(notice);
        m_queries.post([this, notice] { _GetLanDeviceInfo(notice); });
    } else if (known.hasDetails) {
        noteAccessChange(known.info, notice);
        noteStateChange(known.info, notice);
    } else {
        return; // A camera whose details never come ages out, and is then asked again.
    }
    known.lastSeenMs = zr::GetCurrentTimeMs();
}

void MgrLanDevice::noteAccessChange(LAN_DEVICE_INFO& known, const LAN_DEVICE_INFO& notice) {
    const QString key = QString::fromStdString(known.mac);
    if (notice.ip != known.ip) {
        logNotice(notice);
        known.ip = notice.ip;
        zr::UpdateCameraLanIP(known.mac, known.ip);
        emit signalDeviceIPChange(key, QString::fromStdString(known.ip));
    } else if (notice.passwd_status != known.passwd_status) {
        logNotice(notice);
        known.passwd_status = notice.passwd_status;
        m_credentials.forget(known.mac);
        zr::UpdateCameraLanDesKey(known.mac, {});
        emit signalDevicePasswordChange(key);
    } else if (notice.key2 != known.key2 || notice.iv2 != known.iv2) {
        logNotice(notice);
        known.key2 = notice.key2;
        known.iv2 = notice.iv2;
        zr::UpdateCameraLanKeyAndIV(known.mac, known.key2, known.iv2);
        m_rechecks.post([this, device = known] { _CheckLanVerify(device); });
    }
}

void MgrLanDevice::noteStateChange(LAN_DEVICE_INFO& known, const LAN_DEVICE_INFO& notice) {
    const bool registerChanged = std::exchange(known.register_status, notice.register_status) != notice.register_status;
    const bool netChanged = std::exchange(known.net_status, notice.net_status) != notice.net_status;
    if (registerChanged || netChanged)
        logNotice(notice);
    if ((registerChanged && notice.register_status != 0) || (netChanged && notice.net_status == 0))
        emit signalBindLanDeviceFinish(QString::fromStdString(known.mac), zr::kStatusOk);
}

void MgrLanDevice::_GetLanDeviceInfo(const LAN_DEVICE_INFO& notice) {
    const std::string reply = m_link->queryDetails(notice.ip);
    if (reply.empty()) {
        kLog.warn("getDeviceInfoByUnicast,deviceInfoBuffer empty,deviceMac:{},IP:{}", notice.mac, notice.ip);
        const std::lock_guard lock(m_deviceMutex);
        m_mapLanDevice.erase(notice.mac);
        return;
    }
    kLog.info("_GetLanDeviceInfo,deviceMac:{},IpAdress:{},DeviceInfo:{}", notice.mac, notice.ip, reply);
    std::optional<LAN_DEVICE_INFO> device = LAN_DEVICE_INFO::parse(reply);
    if (!device)
        return;
    device->ip = notice.ip;
    device->register_status = notice.register_status;
    device->passwd_status = notice.passwd_status;
    device->net_status = notice.net_status;
    if (!storeDetails(*device))
        return;

    _CheckLanVerify(*device);
    emit signalAddLanDevice(*device, true);
    emit signalStopTimerStopShowLoading();
    if (m_searching.exchange(false))
        emit signalShowLanLoading(false);
}

/// False when another query was quicker, as happens when a new search overtakes the last.
bool MgrLanDevice::storeDetails(const LAN_DEVICE_INFO& device) {
    const std::lock_guard lock(m_deviceMutex);
    Known& known = m_mapLanDevice[device.mac];
    if (known.hasDetails)
        return false;
    known = {device, true, zr::GetCurrentTimeMs()};
    updateCameraCache(device);
    return true;
}

void MgrLanDevice::_CheckLanVerify(const LAN_DEVICE_INFO& device) {
    const std::optional<LanCredential> credential = m_credentials.find(device.mac);
    if (!credential)
        return;
    const LanLink::Verdict verdict = m_link->check(device, credential->userName, credential->password);
    zr::UpdateCameraLanDesKey(device.mac, verdict.accepted() ? verdict.key3 : std::string());
    if (!verdict.accepted()) {
        m_credentials.forget(device.mac);
        emit signalDeviceVerifyChange(QString::fromStdString(device.mac));
    }
}

void MgrLanDevice::slotCheckDevice() {
    QStringList offline;
    std::unique_lock lock(m_deviceMutex);
    const std::int64_t now = zr::GetCurrentTimeMs();
    for (auto entry = m_mapLanDevice.begin(); entry != m_mapLanDevice.end();) {
        const auto lastSeenMs = std::exchange(entry->second.lastSeenMs, std::nullopt);
        if (lastSeenMs && now - *lastSeenMs <= kSilenceLimitMs) {
            ++entry;
            continue;
        }
        offline.append(QString::fromStdString(entry->first));
        zr::UpdateCameraLanSupport(entry->first, false);
        zr::UpdateLanCameraOnlineInfo(entry->first, false);
        entry = m_mapLanDevice.erase(entry);
    }
    lock.unlock();
    if (!offline.isEmpty())
        emit signalDeviceOffline(offline);
}

std::vector<LAN_DEVICE_INFO> MgrLanDevice::knownDevices() const {
    const std::lock_guard lock(m_deviceMutex);
    std::vector<LAN_DEVICE_INFO> devices;
    for (const auto& [key, known] : m_mapLanDevice) {
        if (known.hasDetails)
            devices.push_back(known.info);
    }
    return devices;
}

void MgrLanDevice::Refresh(bool playMode) {
    if (!playMode) {
        for (const LAN_DEVICE_INFO& device : knownDevices()) {
            if (device.register_status == 0 && device.net_status == LAN_DEVICE_INFO::kNetOnline)
                emit signalAddLanDevice(device, false);
        }
        return;
    }
    m_searching = true;
    m_loadingTimer.start();
    emit signalShowLanLoading(true);
    const std::lock_guard lock(m_deviceMutex);
    m_mapLanDevice.clear();
}

void MgrLanDevice::RequestVerifyAllLanDevice(const QString& skipKey, const QString& userName, const QString& password) {
    for (const LAN_DEVICE_INFO& device : knownDevices()) {
        if (!m_link || device.mac == skipKey.toStdString() || zr::GetCameraInfo(device.mac)->alreadyVerify)
            continue;
        m_queries.post([this, device, name = userName.toStdString(), secret = password.toStdString()] {
            const LanLink::Verdict verdict = m_link->check(device, name, secret);
            if (!verdict.accepted())
                return;
            AppendLanVerify({device.mac, name, secret, verdict.key3});
            zr::UpdateCameraLanDesKey(device.mac, verdict.key3);
        });
    }
}

bool MgrLanDevice::CheckAllLanDeviceVerify() const {
    return std::ranges::none_of(knownDevices(), zr::CheckLanCameraVerify, &LAN_DEVICE_INFO::mac);
}

int MgrLanDevice::BindCameraInfo(const QString& deviceId, const QString& token, const QString& userName) {
    iot::api::SetAppInfoReq appInfo;
    appInfo.set_account(userName.toStdString());
    appInfo.set_timezone(CurAddDeviceCityValue());
    appInfo.mutable_content()->set_bundleid("cn.pellux.smb.zdesk");
    appInfo.mutable_content()->set_timezone(appInfo.timezone());
    iot::api::SetAppInfoResp ticket;
    if (const int status = CRestApi::GetInstance().SetAppInfo(appInfo, ticket); status != zr::kStatusOk)
        return status;

    iot::api::BindWiredCameraReq binding;
    binding.set_deviceid(deviceId.toStdString());
    binding.set_token(token.toStdString());
    binding.set_username(userName.toStdString());
    binding.set_locale((zr::IsOverseas() ? "1en_US" : "0zh_CN") + ticket.data().checkid());
    iot::api::BindWiredCameraResp response;
    return CRestApi::GetInstance().BindWiredCamera(binding, response);
}
