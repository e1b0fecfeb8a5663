// A host text, IP address and port: how candidates, servers and peers are held. A value type that belongs to one
// owner at a time. Names are never looked up: only numeric host texts turn into addresses.
#pragma once

#include "flowrelay/p2p/base/IPAddress.h"

#include <cstdint>
#include <string>

struct sockaddr;
struct sockaddr_in;
struct sockaddr_storage;

namespace TRBBase {

class socketAddress {
public:
    socketAddress() = default;
    socketAddress(const IPAddress& ip, std::uint16_t port) : m_ip(ip), m_port(port) {}
    explicit socketAddress(const sockaddr_in& system);
    /// Host text and port; the text is resolved numerically when it can be.
    socketAddress(const std::string& hostText, std::uint16_t port);
    /// From a system address of either family; unset for any other.
    static socketAddress fromSystem(const sockaddr* system);

    const std::string& hostText() const { return m_hostText; }
    const IPAddress& ip() const { return m_ip; }
    std::uint16_t port() const { return m_port; }
    int family() const { return m_ip.family(); }
    void setIp(const IPAddress& ip) { m_ip = ip; }
    void setPort(std::uint16_t port) { m_port = port; }

    /// Stores the text, clears the IP address, then resolveNumeric(true).
    bool setHostText(const std::string& text);
    /// Turns numeric host text into the IP address; without `force`, only while the address is unset or any.
    /// False when the text is no numeric address (the IP address then stays as it was).
    bool resolveNumeric(bool force);

    /// Host text (or the IP's text when there is none), ":" and the port.
    std::string toString() const;
    /// 127/8, ::1, or an unset/any address whose host text is exactly "localhost".
    bool isLoopback() const;
    /// Whether it holds something to send to.
    bool isUnresolved() const { return m_ip.family() == 0; }

    /// Size of the system form written, 0 when unset.
    std::size_t toSystem(sockaddr_storage* out) const;

    /// Same IP and port; when the IP is any or unset, also the same host text.
    bool operator==(const socketAddress& other) const;
    bool operator!=(const socketAddress& other) const { return !(*this == other); }
    bool operator<(const socketAddress& other) const;

private:
    std::string m_hostText;
    IPAddress m_ip;
    std::uint16_t m_port = 0;
};

} // namespace TRBBase
