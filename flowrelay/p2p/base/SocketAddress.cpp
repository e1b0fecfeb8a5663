#include "flowrelay/p2p/base/SocketAddress.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

namespace TRBBase {

socketAddress::socketAddress(const sockaddr_in& system) : m_ip(system.sin_addr), m_port(ntohs(system.sin_port)) {}

socketAddress::socketAddress(const std::string& hostText, std::uint16_t port) : m_port(port) {
    setHostText(hostText);
}

socketAddress socketAddress::fromSystem(const sockaddr* system) {
    if (system->sa_family == AF_INET)
        return socketAddress(*reinterpret_cast<const sockaddr_in*>(system));
    if (system->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(system);
        return {IPAddress(v6->sin6_addr), ntohs(v6->sin6_port)};
    }
    return {};
}

bool socketAddress::setHostText(const std::string& text) {
    m_hostText = text;
    m_ip = {};
    return resolveNumeric(true);
}

bool socketAddress::resolveNumeric(bool force) {
    if (m_hostText.empty())
        return true;
    if (!force && !m_ip.isAny())
        return true;
    const IPAddress parsed = IPAddress::fromText(m_hostText);
    if (parsed.family() == 0)
        return false;
    m_ip = parsed;
    return true;
}

std::string socketAddress::toString() const {
    return (m_hostText.empty() ? m_ip.toString() : m_hostText) + ":" + std::to_string(m_port);
}

bool socketAddress::isLoopback() const {
    if (m_ip.isLoopback())
        return true;
    return (m_ip.family() == 0 || m_ip.isAny()) && m_hostText == "localhost";
}

std::size_t socketAddress::toSystem(sockaddr_storage* out) const {
    std::memset(out, 0, sizeof *out);
    if (m_ip.family() == AF_INET) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(out);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(m_port);
        std::memcpy(&v4->sin_addr, m_ip.bytes().data(), 4);
        return sizeof *v4;
    }
    if (m_ip.family() == AF_INET6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(out);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(m_port);
        std::memcpy(&v6->sin6_addr, m_ip.bytes().data(), 16);
        return sizeof *v6;
    }
    return 0;
}

bool socketAddress::operator==(const socketAddress& other) const {
    if (m_ip != other.m_ip || m_port != other.m_port)
        return false;
    return m_ip.family() != 0 && !m_ip.isAny() ? true : m_hostText == other.m_hostText;
}

bool socketAddress::operator<(const socketAddress& other) const {
    if (m_ip != other.m_ip)
        return m_ip < other.m_ip;
    if (m_port != other.m_port)
        return m_port < other.m_port;
    return m_ip.family() != 0 && !m_ip.isAny() ? false : m_hostText < other.m_hostText;
}

} // namespace TRBBase
