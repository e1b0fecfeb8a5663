#include "UdpSocket.h"

#include <limits>

#include <arpa/inet.h>
#include <poll.h>

namespace nearscan {
namespace {

constexpr std::size_t kMaxDatagramBytes = 65535;

} // namespace

std::optional<UdpSocket> UdpSocket::open() {
    UdpSocket result;
    result.m_fd.reset(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    return result.m_fd ? std::optional(std::move(result)) : std::nullopt;
}

std::optional<UdpSocket> UdpSocket::openBound(int option, std::uint16_t port) {
    auto result = open();
    const int on = 1;
    const sockaddr_in any{.sin_family = AF_INET, .sin_port = htons(port)};
    if (!result || setsockopt(result->fd(), SOL_SOCKET, option, &on, sizeof on) != 0 ||
        bind(result->fd(), reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0)
        return std::nullopt;
    return result;
}

std::optional<UdpSocket> UdpSocket::openForBroadcast(std::uint16_t port) {
    return openBound(SO_BROADCAST, port);
}

std::optional<UdpSocket> UdpSocket::openInGroup(const char* group, std::uint16_t port) {
    auto result = openBound(SO_REUSEADDR, port);
    ip_mreq membership{};
    // Joining fails on a machine without a multicast route, where the socket is still of use.
    if (result && inet_pton(AF_INET, group, &membership.imr_multiaddr) == 1)
        setsockopt(result->fd(), IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership);
    return result;
}

bool UdpSocket::send(std::string_view bytes, const char* ip, int port) const {
    sockaddr_in to{.sin_family = AF_INET, .sin_port = htons(std::uint16_t(port))};
    if (port <= 0 || port > std::numeric_limits<std::uint16_t>::max() || inet_pton(AF_INET, ip, &to.sin_addr) != 1)
        return false;
    return sendto(fd(), bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) >= 0;
}

std::optional<Datagram> UdpSocket::receive() const {
    std::string bytes(kMaxDatagramBytes, '\0');
    sockaddr_in from{};
    socklen_t fromSize = sizeof from;
    const ssize_t size =
        recvfrom(fd(), bytes.data(), bytes.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromSize);
    if (size < 0)
        return std::nullopt;
    bytes.resize(std::size_t(size));
    char sender[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &from.sin_addr, sender, sizeof sender);
    return Datagram{std::move(bytes), sender};
}

std::optional<Datagram> UdpSocket::receiveFrom(std::string_view ip,
                                               std::chrono::steady_clock::time_point deadline) const {
    using namespace std::chrono;
    for (auto now = steady_clock::now(); now < deadline; now = steady_clock::now()) {
        pollfd readable{fd(), POLLIN, 0};
        poll(&readable, 1, int(ceil<milliseconds>(deadline - now).count()));
        if (auto datagram = receive(); datagram && datagram->senderIp == ip)
            return datagram;
    }
    return std::nullopt;
}

} // namespace nearscan
