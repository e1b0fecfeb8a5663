// An IPv4 or IPv6 address, a value type. Families are Linux's AF_INET (2) and AF_INET6 (10); 0 is "no address".
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct in_addr;
struct in6_addr;

namespace TRBBase {

class IPAddress {
public:
    IPAddress() = default;
    explicit IPAddress(const in_addr& v4);
    explicit IPAddress(const in6_addr& v6);
    /// A host-order IPv4 address (0x7F000001 is 127.0.0.1).
    static IPAddress fromV4(std::uint32_t hostOrder);
    /// Numeric text only; family 0 when the text is no address.
    static IPAddress fromText(const std::string& text);

    int family() const { return m_family; }
    /// Network order; an IPv4 address in the first four bytes.
    const std::array<std::uint8_t, 16>& bytes() const { return m_bytes; }
    /// Host order; 0 unless IPv4.
    std::uint32_t v4() const;

    /// The numeric text; empty for family 0.
    std::string toString() const;
    /// 0.0.0.0, :: or ::ffff:0.0.0.0; never for family 0.
    bool isAny() const;
    bool isLoopback() const;
    /// 10/8, 172.16/12, 192.168/16 (and IPv6 unique-local fc00::/7).
    bool isPrivate() const;
    bool isLinkLocal() const;

    bool operator==(const IPAddress& other) const;
    bool operator!=(const IPAddress& other) const { return !(*this == other); }
    bool operator<(const IPAddress& other) const;

private:
    int m_family = 0;
    std::array<std::uint8_t, 16> m_bytes{};
};

} // namespace TRBBase
