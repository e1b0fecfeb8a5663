#include "adapters/host/HostFacts.h"
#include "tests/support/Network.h"

#include <gtest/gtest.h>

namespace {

TEST(HostFacts, OnlyLoopbackIsANetworkJustForAServiceOnThisMachine) {
    if (!test::inPrivateNetwork())
        return;
    EXPECT_FALSE(zr::IsInternetConnected(false)) << "a pulled cable leaves only loopback";
    EXPECT_TRUE(zr::IsInternetConnected(true));

    test::NetworkHost other;
    other.connect("veth0", "192.0.2.2/24", nullptr, "192.0.2.1/24");
    EXPECT_TRUE(zr::IsInternetConnected(false));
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
