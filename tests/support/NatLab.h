#pragma once

#include "Network.h"

namespace test {

/// Two sides behind NATs that masquerade (address- and port-dependent filtering): "a" is the test's own network
/// (192.168.5.2 behind 198.51.100.2), "b" the host `behind` (192.168.7.2 behind 203.0.113.2). The server between the
/// two public links (198.51.100.1 and 203.0.113.1) routes between them, and may run coturn; neither side learns the
/// other's public address but by STUN. Only inside inPrivateNetwork().
struct NatLab {
    NatLab();
    /// Only the server's own services stay reachable: nothing is forwarded between its links.
    void blockForwarding() const;

    NetworkHost server, routerA, routerB, behind, world;
};

} // namespace test
