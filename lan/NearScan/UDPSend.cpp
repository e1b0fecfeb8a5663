#include "UDPSend.h"

#include "LanCipher.h"
#include "LanMessages.h"

#include <array>

#include <poll.h>
#include <sys/eventfd.h>

using namespace nearscan;
using namespace std::chrono_literals;
using std::chrono::steady_clock;
using std::chrono::system_clock;

namespace {

constexpr std::uint16_t kBroadcastSocketPort = 37010;
constexpr std::uint16_t kMulticastSocketPort = 37000;
constexpr std::uint16_t kCameraDiscoveryPort = 9999;
constexpr std::uint16_t kCameraMulticastPort = 37020;
constexpr char kBroadcastAddress[] = "255.255.255.255";
constexpr char kMulticastGroup[] = "239.255.255.250";

constexpr std::size_t kMaxDiscoveryBytes = 2048;
constexpr auto kDeviceInfoWait = 1200ms;
constexpr auto kCredentialWait = 300ms;

std::optional<std::string> discoveryText(const Datagram& datagram) {
    return datagram.bytes.size() <= kMaxDiscoveryBytes ? LanCipher::common().decipherAnswer(datagram.bytes)
                                                       : std::nullopt;
}

std::string discoveryDatagram() {
    return LanCipher::common().encipher(discoverRequest(system_clock::now()));
}

} // namespace

void UDPSend::setListListener(Listener<GetDeviceListCallBack> listener) {
    const std::lock_guard lock(m_mutex);
    m_listListener = listener;
}

void UDPSend::setNoticeListener(Listener<GetDeviceInfoNotifyCallBack> listener) {
    const std::lock_guard lock(m_mutex);
    m_noticeListener = listener;
}

bool UDPSend::StartProcess() {
    const std::lock_guard lifecycle(m_lifecycleMutex);
    stopLocked();
    auto broadcast = UdpSocket::openForBroadcast(kBroadcastSocketPort);
    auto multicast = broadcast ? UdpSocket::openInGroup(kMulticastGroup, kMulticastSocketPort) : std::nullopt;
    zr::UniqueFd stopEvent(eventfd(0, EFD_CLOEXEC));
    if (!multicast || !stopEvent)
        return false;

    const std::lock_guard lock(m_mutex);
    m_sockets = Sockets{std::move(*broadcast), std::move(*multicast), std::move(stopEvent)};
    m_thread = std::thread(&UDPSend::RecvThread, this, std::cref(*m_sockets));
    return true;
}

void UDPSend::StopProcess() {
    const std::lock_guard lifecycle(m_lifecycleMutex);
    stopLocked();
}

void UDPSend::stopLocked() {
    if (!m_thread.joinable())
        return;
    eventfd_write(m_sockets->stopEvent.get(), 1);
    m_thread.join();
    const std::lock_guard lock(m_mutex);
    m_sockets.reset();
}

void UDPSend::RecvThread(const Sockets& sockets) {
    pthread_setname_np(pthread_self(), "nearscan");
    std::array<pollfd, 3> watched{{{sockets.stopEvent.get(), POLLIN, 0},
                                   {sockets.broadcast.fd(), POLLIN, 0},
                                   {sockets.multicast.fd(), POLLIN, 0}}};
    for (;;) {
        if (poll(watched.data(), watched.size(), -1) > 0 && watched.front().revents != 0)
            return;
        for (const UdpSocket* socket : {&sockets.broadcast, &sockets.multicast}) {
            if (const auto datagram = socket->receive())
                HandleResponse(*datagram);
        }
    }
}

void UDPSend::HandleResponse(const Datagram& datagram) {
    const auto text = discoveryText(datagram);
    if (!text)
        return;
    std::unique_lock lock(m_mutex);
    const auto onList = m_listListener;
    const auto onNotice = m_noticeListener;
    lock.unlock();

    const auto code = responseCode(*text);
    const char* sender = datagram.senderIp.c_str();
    if (code == LAN_REQUEST_DISCOVER && onList.callback)
        onList.callback(text->c_str(), sender, onList.user);
    if (code != LAN_RESPONSE_DEVICE_INFO || !onNotice.callback)
        return;
    if (const auto notice = ParseDeviceInfoNotify(*text)) {
        onNotice.callback(notice->mac.c_str(), sender, notice->key2.c_str(), notice->iv2.c_str(), notice->status,
                          notice->passwd, notice->netstatus, onNotice.user);
    }
}

void UDPSend::GetDeviceListByBroadcast() {
    const std::string request = discoveryDatagram();
    const std::lock_guard lock(m_mutex);
    if (!m_sockets)
        return;
    m_sockets->broadcast.send(request, kBroadcastAddress, kCameraDiscoveryPort);
    m_sockets->multicast.send(request, kMulticastGroup, kCameraMulticastPort);
}

std::optional<std::string> UDPSend::GetDeviceInfoByUnicast(const char* ip) {
    const auto socket = UdpSocket::open();
    if (!socket || !socket->send(discoveryDatagram(), ip, kCameraDiscoveryPort))
        return std::nullopt;
    const auto deadline = steady_clock::now() + kDeviceInfoWait;
    while (const auto datagram = socket->receiveFrom(ip, deadline)) {
        if (auto text = discoveryText(*datagram); text && responseCode(*text) == LAN_REQUEST_DISCOVER)
            return text;
    }
    return std::nullopt;
}

LanResult UDPSend::SendToDevice(const char* ip, const LanDeviceAuthInfo& camera, std::string_view request,
                                std::string& answer) {
    const auto socket = UdpSocket::open();
    if (!socket)
        return LAN_ERR_SOCKET;
    const LanCipher cipher = LanCipher::forDevice(camera);
    if (!socket->send(cipher.encipher(request), ip, camera.port))
        return LAN_ERR_SEND;
    const auto datagram = socket->receiveFrom(ip, steady_clock::now() + kCredentialWait);
    if (!datagram)
        return LAN_ERR_NO_REPLY;
    const auto text = cipher.decipherAnswer(datagram->bytes);
    answer = text.value_or("");
    return text ? LAN_OK : LAN_ERR_FAILED;
}

LanResult UDPSend::CheckingUserInfo(const char* ip, const std::string& userName, const std::string& password,
                                    const LanDeviceAuthInfo& camera, std::string& key3) {
    std::string answer;
    LanResult result =
        SendToDevice(ip, camera, checkUserRequest(camera, userName, password, system_clock::now()), answer);
    if (result == LAN_OK)
        result = ParseCheckUserResponse(answer, key3);
    const std::lock_guard lock(m_mutex);
    if (result == LAN_OK)
        m_key3 = key3;
    return result;
}

LanResult UDPSend::ChangePassWord(const char* ip, const std::string& oldPassword, const std::string& newPassword,
                                  const LanDeviceAuthInfo& camera, std::string& key3) {
    std::string answer;
    LanResult result =
        SendToDevice(ip, camera, changePasswordRequest(camera, oldPassword, newPassword, system_clock::now()), answer);
    if (result == LAN_OK)
        result = ParseChangePasswordResponse(answer);
    const std::lock_guard lock(m_mutex);
    if (result == LAN_OK)
        key3 = m_key3;
    return result;
}
