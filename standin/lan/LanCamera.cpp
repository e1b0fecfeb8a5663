#include "LanCamera.h"

#include "base/Json.h"
#include "base/Locked.h"
#include "flowrelay/proto/RelayMessage.pb.h"
#include "standin/business/Demo.h"
#include "standin/camera/CameraSession.h"
#include "standin/frame/Ciphers.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/eventfd.h>

namespace standin {

namespace {

constexpr int kDiscoveryPort = 9999;
constexpr int kMulticastPort = 37020;
constexpr int kClientPort = 37010;
constexpr int kCameraPort = 9990; ///< credential requests over UDP, the link over TCP
constexpr char kBroadcast[] = "255.255.255.255";
constexpr char kMulticastGroup[] = "239.255.255.250";
constexpr Milliseconds kAnnounceInterval{2000};
constexpr size_t kMaxDatagramBytes = 2048;
constexpr size_t kKeyDigits = 16;

enum Code { kDiscover = 1, kCheckUser = 6, kChangePassword = 7, kAnnouncement = 10 };
enum Verdict { kAccepted = 0, kRefused = 1 };

bool isLoopback(const std::string& address) {
    return address.starts_with("127.");
}

std::string serialOf(const LanCamera::Identity& identity) {
    return "SN" + identity.mac;
}

std::vector<zr::UniqueFd> discoverySockets(const std::string& address) {
    std::vector<zr::UniqueFd> sockets;
    sockets.push_back(boundSocket(SOCK_DGRAM, address, kDiscoveryPort));
    if (isLoopback(address))
        return sockets;
    sockets.push_back(boundSocket(SOCK_DGRAM, kBroadcast, kDiscoveryPort));
    sockets.push_back(boundSocket(SOCK_DGRAM, kMulticastGroup, kMulticastPort));
    const ip_mreq membership{{inet_addr(kMulticastGroup)}, {inet_addr(address.c_str())}};
    setsockopt(sockets.back().get(), IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership);
    return sockets;
}

void sendJson(int socket, const sockaddr_in& to, const LanCipher& cipher, const Json::Value& json) {
    const std::string bytes = cipher.encipher(zr::toCompactJson(json));
    sendto(socket, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

} // namespace

LanCamera::LanCamera(Context& context, Cameras& cameras, Identity identity, std::string address)
    : m_context(context), m_cameras(cameras), m_address(std::move(address)), m_identity(std::move(identity)),
      m_stopEvent(eventfd(0, EFD_CLOEXEC)), m_credentialSocket(boundSocket(SOCK_DGRAM, m_address, kCameraPort)),
      m_discoverySockets(discoverySockets(m_address)),
      m_server(m_address, kCameraPort, keyedTls([this] { return this->identity().key3; }),
               std::bind_front(&LanCamera::admit, this)),
      m_thread(&LanCamera::run, this) {}

LanCamera::~LanCamera() {
    eventfd_write(m_stopEvent.get(), 1);
    m_thread.join();
}

LanCamera::Identity LanCamera::identity() const {
    return zr::copyLocked(m_mutex, m_identity);
}

Json::Value LanCamera::describe() const {
    const Identity self = identity();
    Json::Value json;
    json["mac"] = self.mac;
    json["address"] = m_address;
    json["port"] = kCameraPort;
    json["username"] = demo::kLanUsername;
    json["password"] = self.password;
    json["key3"] = self.key3;
    return json;
}

void LanCamera::setPassword(const std::string& password) {
    const std::lock_guard lock(m_mutex);
    m_identity.password = password;
    m_identity.key3 = randomHex(kKeyDigits);
    ++m_identity.passwordChanges;
}

void LanCamera::run() {
    using std::chrono::steady_clock;
    const Identity self = identity();
    const LanCipher ownCipher = LanCipher::hiddenIn(serialOf(self), self.key2, self.mac, self.iv2);
    std::vector<pollfd> watched{{m_stopEvent.get(), POLLIN, 0}, {m_credentialSocket.get(), POLLIN, 0}};
    for (const zr::UniqueFd& socket : m_discoverySockets)
        watched.push_back({socket.get(), POLLIN, 0});

    for (auto nextAnnouncement = steady_clock::now(); watched.front().revents == 0;) {
        if (steady_clock::now() >= nextAnnouncement) {
            announce();
            nextAnnouncement = steady_clock::now() + kAnnounceInterval;
        }
        const auto left = std::chrono::ceil<Milliseconds>(nextAnnouncement - steady_clock::now());
        poll(watched.data(), watched.size(), std::max(int(left.count()), 0));
        serve(m_credentialSocket.get(), m_credentialSocket.get(), ownCipher,
              std::bind_front(&LanCamera::answerCredentials, this));
        for (const zr::UniqueFd& socket : m_discoverySockets) {
            serve(socket.get(), m_discoverySockets.front().get(), LanCipher::common(),
                  std::bind_front(&LanCamera::answerDiscovery, this));
        }
    }
}

void LanCamera::announce() {
    const Identity self = identity();
    Json::Value notice;
    notice["response"] = kAnnouncement;
    notice["mac"] = self.mac;
    notice["key2"] = self.key2;
    notice["iv2"] = self.iv2;
    notice["status"] = int(m_context.business.device(std::string(kDeviceIdPrefix) + self.mac).has_value());
    notice["passwd"] = self.passwordChanges;
    notice["netstatus"] = 1;
    const sockaddr_in to{AF_INET, htons(kClientPort), {inet_addr(isLoopback(m_address) ? "127.0.0.1" : kBroadcast)}};
    sendJson(m_discoverySockets.front().get(), to, LanCipher::common(), notice);
}

void LanCamera::serve(int socket, int replySocket, const LanCipher& cipher, const Answer& answer) {
    std::string bytes(kMaxDatagramBytes, '\0');
    sockaddr_in from{};
    socklen_t fromSize = sizeof from;
    const ssize_t size =
        recvfrom(socket, bytes.data(), bytes.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromSize);
    if (size <= 0)
        return;
    bytes.resize(size_t(size));
    const Json::Value request = zr::parseJsonObject(cipher.decipher(bytes).value_or(""));
    if (const Json::Value reply = answer(request); !reply.isNull())
        sendJson(replySocket, from, cipher, reply);
}

Json::Value LanCamera::answerDiscovery(const Json::Value& request) {
    const Identity self = identity();
    const auto camera = m_cameras.find(self.mac);
    if (request["request"] != kDiscover || !request["sessionid"].isString() || !camera)
        return {};
    Json::Value answer;
    answer["response"] = kDiscover;
    answer["code"] = "0";
    answer["key2"] = self.key2;
    answer["iv2"] = self.iv2;
    answer["time"] = request["time"];
    answer["sessionid"] = request["sessionid"];
    answer["setting"]["HD"] = camera->device.isHd() ? "on" : "off";
    for (const char* feature : {"HD", "PTZ", "SPEAKER", "MIC", "DUPLEX"})
        answer["surport"].append(feature);
    Json::Value& info = answer["DeviceInfo"];
    info["port"] = kCameraPort;
    info["encrypt"] = "aes";
    info["mac"] = self.mac;
    info["sn"] = serialOf(self);
    info["module"] = "ZC200_indoor";
    return answer;
}

Json::Value LanCamera::answerCredentials(const Json::Value& request) {
    const bool isCheck = request["request"] == kCheckUser;
    if ((!isCheck && request["request"] != kChangePassword) || !request["password"].isString())
        return {};
    const Identity self = identity();
    const bool isAccepted = isCheck ? request["username"] == demo::kLanUsername && request["password"] == self.password
                                    : request["oldpassword "] == self.password;
    Json::Value answer;
    answer["response"] = request["request"];
    answer["code"] = isAccepted ? kAccepted : kRefused;
    if (isAccepted && isCheck)
        answer["key3"] = self.key3;
    else if (isAccepted)
        setPassword(request["password"].asString());

    Json::Value entry;
    entry["id"] = self.mac;
    entry["accepted"] = isAccepted;
    m_context.log.add(isCheck ? "lan/check" : "lan/change-password", entry);
    return answer;
}

std::unique_ptr<Peer> LanCamera::admit(const relay::Login& login, Outlet& outlet) {
    // The client has already proved itself with the key. It may know the camera by its id in the cloud.
    const std::string mac = identity().mac;
    if (!login.camera_id().ends_with(mac))
        return nullptr;
    return std::make_unique<CameraSession>(m_cameras, mac, outlet);
}

} // namespace standin
