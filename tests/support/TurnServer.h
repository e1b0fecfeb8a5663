#pragma once

#include "Network.h"
#include "Process.h"

#include <string>

namespace test {

/// Debian's coturn as the STUN and TURN server of a test, on one address of a NetworkHost, with long-term credentials
/// for one user. Stopped with this object.
class TurnServer {
public:
    static constexpr int kPort = 3478;

    TurnServer(const NetworkHost& host, const std::string& address, const std::string& user,
               const std::string& password, const std::string& realm = "zdesk");

    const std::string& address() const { return m_address; }
    /// What it has logged.
    std::string log() const { return m_process.output(); }

private:
    std::string m_address;
    Process m_process;
};

} // namespace test
