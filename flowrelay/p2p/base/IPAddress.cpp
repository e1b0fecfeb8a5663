/*
 * Keeps an address as a family and sixteen bytes in network order, and classifies and compares it
 * by those two. The constructors copy in the layout that the socket calls use, so toString can
 * hand the bytes straight to inet_ntop. An IPv4 address fills the first four bytes and leaves the
 * rest zero, which operator< relies on.
 */
#include "flowrelay/p2p/base/IPAddress.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>

namespace TRBBase {

IPAddress::IPAddress(const in_addr& v4) : m_family(AF_INET) {
    std::memcpy(m_bytes.data(), &v4, 4);
}

IPAddress::IPAddress(const in6_addr& v6) : m_family(AF_INET6) {
    std::memcpy(m_bytes.data(), &v6, 16);
}

IPAddress IPAddress::fromV4(std::uint32_t hostOrder) {
    in_addr v4{htonl(hostOrder)};
    return IPAddress(v4);
}

// IPv4 is tried first; inet_pton resolves no names, so a host name ends up as family 0.
IPAddress IPAddress::fromText(const std::string& text) {
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1)
        return IPAddress(v4);
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1)
        return IPAddress(v6);
    return {};
}

std::uint32_t IPAddress::v4() const {
    if (m_family != AF_INET)
        return 0;
    return std::uint32_t{m_bytes[0]} << 24 | std::uint32_t{m_bytes[1]} << 16 | std::uint32_t{m_bytes[2]} << 8 |
           m_bytes[3];
}

std::string IPAddress::toString() const {
    char text[INET6_ADDRSTRLEN] = {};
    if (m_family == 0 || !inet_ntop(m_family, m_bytes.data(), text, sizeof text))
        return {};
    return text;
}

bool IPAddress::isAny() const {
    if (m_family == AF_INET)
        return v4() == 0;
    if (m_family != AF_INET6)
        return false;
    static constexpr std::uint8_t mappedAny[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0};
    static constexpr std::uint8_t any[16] = {};
    return std::memcmp(m_bytes.data(), any, 16) == 0 || std::memcmp(m_bytes.data(), mappedAny, 16) == 0;
}

bool IPAddress::isLoopback() const {
    if (m_family == AF_INET)
        return m_bytes[0] == 127;
    static constexpr std::uint8_t loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return m_family == AF_INET6 && std::memcmp(m_bytes.data(), loopback, 16) == 0;
}

bool IPAddress::isPrivate() const {
    // The mask keeps the upper four bits of the second byte: 172.31 gives 31 & 0xF0 = 16 and
    // matches, 172.32 gives 32 and does not.
    if (m_family == AF_INET)
        return m_bytes[0] == 10 || (m_bytes[0] == 172 && (m_bytes[1] & 0xF0) == 16) ||
               (m_bytes[0] == 192 && m_bytes[1] == 168);
    return m_family == AF_INET6 && (m_bytes[0] & 0xFE) == 0xFC;
}

bool IPAddress::isLinkLocal() const {
    if (m_family == AF_INET)
        return m_bytes[0] == 169 && m_bytes[1] == 254;
    return m_family == AF_INET6 && m_bytes[0] == 0xFE && (m_bytes[1] & 0xC0) == 0x80;
}

bool IPAddress::operator==(const IPAddress& other) const {
    if (m_family != other.m_family)
        return false;
    // Two addresses of family 0 compare zero bytes and so are equal.
    const std::size_t size = m_family == AF_INET ? 4 : m_family == AF_INET6 ? 16 : 0;
    return std::memcmp(m_bytes.data(), other.m_bytes.data(), size) == 0;
}

bool IPAddress::operator<(const IPAddress& other) const {
    if (m_family != other.m_family)
        return m_family < other.m_family;
    // All sixteen bytes can be compared for IPv4 too, since the unused twelve are zero; network
    // order makes this numeric order.
    return m_bytes < other.m_bytes;
}

} // namespace TRBBase
