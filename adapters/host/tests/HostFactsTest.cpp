#include "adapters/host/HostFacts.h"
#include "tests/support/Environment.h"
#include "tests/support/Network.h"

#include <gtest/gtest.h>

namespace {

TEST(HostFacts, AnInterfaceCountsWithItsCarrierAndOnlyLoopbackJustForAServiceOnThisMachine) {
    if (!test::inPrivateNetwork())
        return;
    EXPECT_FALSE(zr::IsInternetConnected(false)) << "a pulled cable leaves only loopback";
    EXPECT_TRUE(zr::IsInternetConnected(true));

    EXPECT_EQ(zr::HasDefaultRoute(), false);

    test::NetworkHost other;
    other.connect("veth0", "192.0.2.2/24", nullptr, "192.0.2.1/24");
    test::NetworkHost::shellHere("ip route add default via 192.0.2.2");
    // Pulling the cable takes the carrier and leaves our end up, with its address and route. The system marks a
    // change of carrier a moment later.
    for (const bool plugged : {true, false, true}) {
        SCOPED_TRACE(plugged ? "plugged in" : "pulled");
        other.shell(std::string("ip link set veth0 ") + (plugged ? "up" : "down"));
        EXPECT_TRUE(test::waitUntil([&] { return zr::IsInternetConnected(false) == plugged; }));
        EXPECT_EQ(zr::HasDefaultRoute(), plugged);
        EXPECT_TRUE(zr::IsInternetConnected(true)) << "loopback stays";
    }
    EXPECT_EQ(zr::HasDefaultRoute(test::scratchFile(".missing")), std::nullopt);
}

TEST(HostFacts, TellsTheHostsOfThisMachine) {
    const std::pair<const char*, bool> cases[] = {
        {"127.0.0.1", true},  {"127.8.9.1", true},         {"::1", true}, {"localhost", true},
        {"192.0.2.1", false}, {"::ffff:192.0.2.1", false}, {"", false},
    };
    for (const auto& [host, local] : cases)
        EXPECT_EQ(zr::IsLoopbackHost(host), local) << host;
}

} // namespace
