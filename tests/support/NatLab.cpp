#include "NatLab.h"

namespace test {

NatLab::NatLab() {
    server.connect("sa", "198.51.100.1/24", &routerA, "198.51.100.2/24");
    server.connect("sb", "203.0.113.1/24", &routerB, "203.0.113.2/24");
    routerA.connect("la", "192.168.5.1/24", nullptr, "192.168.5.2/24");
    routerB.connect("lb", "192.168.7.1/24", &behind, "192.168.7.2/24");
    // The rest of the world: a host that takes what the server routes to it and drops it. coturn gives up an
    // allocation when it cannot send to a peer at all, as it could not to a private address without this route.
    server.connect("si", "192.0.2.1/24", &world, "192.0.2.2/24");
    server.shell("sysctl -qw net.ipv4.ip_forward=1; ip route add default via 192.0.2.2");
    routerA.masquerade("198.51.100.1", "sa");
    routerB.masquerade("203.0.113.1", "sb");
    behind.shell("ip route add default via 192.168.7.1");
    NetworkHost::shellHere("ip route add default via 192.168.5.1");
}

void NatLab::blockForwarding() const {
    server.shell("nft add table inet filter; "
                 "nft add chain inet filter forward '{ type filter hook forward priority 0; policy drop; }'");
}

} // namespace test
