#pragma once

#include "base/UniqueFd.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nearscan {

struct Datagram {
    std::string bytes;
    std::string senderIp;
};

/// An IPv4 UDP socket. Addresses are dotted texts. One thread may send while another receives.
class UdpSocket {
public:
    // Each gives nothing on failure.
    static std::optional<UdpSocket> open();
    static std::optional<UdpSocket> openForBroadcast(std::uint16_t port);
    static std::optional<UdpSocket> openInGroup(const char* group, std::uint16_t port);

    int fd() const { return m_fd.get(); }
    bool send(std::string_view bytes, const char* ip, int port) const;
    /// The datagram that is waiting, if any.
    std::optional<Datagram> receive() const;
    /// The next datagram from `ip`; those of other senders are passed over.
    std::optional<Datagram> receiveFrom(std::string_view ip, std::chrono::steady_clock::time_point deadline) const;

private:
    static std::optional<UdpSocket> openBound(int option, std::uint16_t port);

    zr::UniqueFd m_fd;
};

} // namespace nearscan
