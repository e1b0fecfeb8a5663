#include "LanLink.h"

#include "src/ui/Zerano/devices/CameraInfo.h"

#include <array>

namespace {

constexpr int kCheckAttempts = 3;
constexpr int kDetailsBytes = 1024;
constexpr int kKeyBytes = 50;
/// What a camera is taken to run on until the service has told its time zone.
constexpr int kDefaultUtcOffsetHours = 8;
constexpr int kSecondsPerHour = 3600; // The LAN library takes the time zone in whole hours.

void passNoticeOn(const char* mac, const char* ip, const char* key2, const char* iv2, int registerStatus,
                  int passwordStatus, int netStatus, void* handler) {
    LAN_DEVICE_INFO notice;
    notice.mac = mac;
    notice.ip = ip;
    notice.key2 = key2;
    notice.iv2 = iv2;
    notice.register_status = static_cast<std::int16_t>(registerStatus);
    notice.passwd_status = passwordStatus;
    notice.net_status = netStatus;
    (*static_cast<LanLink::NoticeHandler*>(handler))(notice);
}

} // namespace

LanLink::LanLink() : m_handle(createUdpSendHanle()) {}

LanLink::~LanLink() {
    destoryUdpSocket(m_handle);
}

bool LanLink::listen(NoticeHandler handler) {
    m_handler = std::move(handler);
    setGetDeviceInfoNotifyCallBack(m_handle, passNoticeOn, &m_handler);
    return startUdpSendProcess(m_handle) == LAN_OK;
}

void LanLink::stopListening() {
    stopUdpSendProcess(m_handle);
}

std::string LanLink::queryDetails(const std::string& ip) const {
    std::array<char, kDetailsBytes + 1> json{};
    getDeviceInfoByUnicast(m_handle, ip.c_str(), json.data(), kDetailsBytes);
    return json.data();
}

LanLink::Verdict LanLink::check(const LAN_DEVICE_INFO& camera, const std::string& userName,
                                const std::string& password) const {
    return check(
        {camera.mac, kDefaultUtcOffsetHours, camera.iv2, camera.key2, camera.sessionid, camera.sn, camera.port},
        camera.ip, userName, password);
}

LanLink::Verdict LanLink::checkCachedCamera(const std::string& deviceId, const std::string& ip,
                                            const std::string& userName, const std::string& password) const {
    const auto camera = zr::GetCameraInfo(deviceId);
    if (!camera)
        return {};
    return check({deviceId, camera->utcOffsetSeconds / kSecondsPerHour, camera->apIV, camera->apKey,
                  camera->apSessionID, camera->apSn, camera->port},
                 ip, userName, password);
}

LanLink::Verdict LanLink::check(const LanDeviceAuthInfo& camera, const std::string& ip, const std::string& userName,
                                const std::string& password) const {
    std::array<char, kKeyBytes + 1> key3{};
    int result = LAN_ERR_NO_REPLY;
    for (int attempt = 0; attempt < kCheckAttempts && result != LAN_OK && result != LAN_ERR_REFUSED; ++attempt)
        result =
            checkingUserInfo(m_handle, ip.c_str(), userName.c_str(), password.c_str(), &camera, key3.data(), kKeyBytes);
    return {result, key3.data()};
}
