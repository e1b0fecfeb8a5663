// Two transports connect between network namespaces: directly, behind a NAT through STUN, and through TURN alone,
// with Debian's coturn as the server.
#include "flowrelay/p2p/base/Log.h"
#include "flowrelay/p2p/ice/Candidate.h"
#include "support/Endpoint.h"
#include "tests/support/Network.h"
#include "tests/support/TurnServer.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <json/value.h>

using namespace test;
using TRBP2P::iceServerRecord;

namespace {

const std::string kTurnUser = "vantoriLogOn";
const std::string kTurnPassword = "turn-secret-of-the-test";
const std::string kServer = "198.51.100.1";
const std::string kPublicA = "198.51.100.2";
const std::string kPublicB = "203.0.113.2";
const TRBBase::socketAddress kStunAddress(kServer, TurnServer::kPort);

// Both sides sit behind NATs that masquerade (address- and port-dependent filtering): "a" is the test's own network
// (192.168.5.2 behind 198.51.100.2), "b" a host of its own (192.168.7.2 behind 203.0.113.2). The server between the
// two public links runs coturn and routes between them; neither side learns the other's public address but by STUN.
struct NatLab {
    NatLab() {
        server.connect("sa", kServer + "/24", &routerA, kPublicA + "/24");
        server.connect("sb", "203.0.113.1/24", &routerB, kPublicB + "/24");
        routerA.connect("la", "192.168.5.1/24", nullptr, "192.168.5.2/24");
        routerB.connect("lb", "192.168.7.1/24", &behind, "192.168.7.2/24");
        server.shell("sysctl -qw net.ipv4.ip_forward=1");
        masquerade(routerA, kServer, "sa");
        masquerade(routerB, "203.0.113.1", "sb");
        behind.shell("ip route add default via 192.168.7.1");
        NetworkHost::shellHere("ip route add default via 192.168.5.1");
    }
    // Only the server's own services stay reachable: nothing is forwarded between its links.
    void blockForwarding() const {
        server.shell("nft add table inet filter; "
                     "nft add chain inet filter forward '{ type filter hook forward priority 0; policy drop; }'");
    }

    static void masquerade(const NetworkHost& router, const std::string& upstream, const std::string& outside) {
        router.shell("sysctl -qw net.ipv4.ip_forward=1; ip route add default via " + upstream);
        router.shell("nft add table ip nat; "
                     "nft add chain ip nat post '{ type nat hook postrouting priority 100; }'; "
                     "nft add rule ip nat post oifname " + outside + " masquerade");
        // Like a home router, it drops what nobody inside asked for. Dropped unconfirmed, such a packet leaves no
        // connection entry behind that would make the router pick another port for the way out.
        router.shell("nft add table ip filter; "
                     "nft add chain ip filter in '{ type filter hook input priority 0; }'; "
                     "nft add rule ip filter in iifname " + outside + " ct state new drop");
    }

    NetworkHost server, routerA, routerB, behind;
};

std::vector<iceServerRecord> stunAndTurn(const std::string& password) {
    return {{TRBP2P::ICE_SERVER_STUN, 0, TurnServer::kPort, kServer, "", ""},
            {TRBP2P::ICE_SERVER_TURN, 0, TurnServer::kPort, kServer, kTurnUser, password}};
}

// Sends until the peer has had one datagram (nothing is lost on these links, but the pair may still be settling).
bool carries(Endpoint& from, Endpoint& to, const std::string& text) {
    return waitUntil([&] {
        from.proxy().sendPacket(text.data(), text.size());
        for (const std::string& each : to.received())
            if (each == text)
                return true;
        return false;
    });
}

void connectBoth(Endpoint& a, Endpoint& b) {
    a.pairWith(b);
    a.start();
    b.start();
    ASSERT_TRUE(waitUntil([&] { return a.transport().writable() && b.transport().writable(); }))
        << "a states " << a.connectionStates().size() << ", b states " << b.connectionStates().size();
    EXPECT_TRUE(carries(a, b, "from a"));
    EXPECT_TRUE(carries(b, a, "from b"));
    EXPECT_EQ(a.connectionStates().front(), TRBP2P::transport::STATE_CONNECTED);
}

bool signalled(Endpoint& side, const std::string& type, const std::string& address) {
    for (const Json::Value& each : side.sentCandidates())
        if (each["type"].asString() == type && each["address"].asString() == address)
            return true;
    return false;
}

class Transport : public testing::Test {
protected:
    void SetUp() override {
        TRBP2P::initLog();
        TRBP2P::setLogLevel(TRBBase::logInfo);
    }
};

TEST_F(Transport, ConnectsDirectlyOverHostCandidates) {
    if (!inPrivateNetwork())
        return;
    NetworkHost peer;
    peer.connect("ab", "10.9.0.2/24", nullptr, "10.9.0.1/24");
    Endpoint a(nullptr, {}, {}, {});
    Endpoint b(&peer, {}, {}, {});
    connectBoth(a, b);
    const auto pair = a.selected();
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->local.type, TRBP2P::LOCAL_PORT_TYPE);
    EXPECT_EQ(pair->remote.address.ip().toString(), "10.9.0.2");
}

TEST_F(Transport, CrossesANatThroughStun) {
    if (!inPrivateNetwork())
        return;
    NatLab lab;
    TurnServer turn(lab.server, kServer, kTurnUser, kTurnPassword);
    const std::vector<iceServerRecord> stunOnly = {stunAndTurn(kTurnPassword).front()};
    Endpoint a(nullptr, kStunAddress, {}, stunOnly);
    Endpoint b(&lab.behind, kStunAddress, {}, stunOnly);
    connectBoth(a, b);
    EXPECT_TRUE(signalled(a, TRBP2P::STUN_PORT_TYPE, kPublicA));
    EXPECT_TRUE(signalled(b, TRBP2P::STUN_PORT_TYPE, kPublicB));
    const auto pair = a.selected();
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->remote.address.ip().toString(), kPublicB);
    EXPECT_NE(pair->local.type, TRBP2P::RELAY_PORT_TYPE);
    EXPECT_NE(pair->remote.type, TRBP2P::RELAY_PORT_TYPE);
}

TEST_F(Transport, RelaysThroughTurnWhenNothingElseGetsThrough) {
    if (!inPrivateNetwork())
        return;
    NatLab lab;
    lab.blockForwarding();
    TurnServer turn(lab.server, kServer, kTurnUser, kTurnPassword);
    Endpoint a(nullptr, kStunAddress, {}, stunAndTurn(kTurnPassword));
    Endpoint b(&lab.behind, kStunAddress, {}, stunAndTurn(kTurnPassword));
    connectBoth(a, b);
    EXPECT_TRUE(signalled(a, TRBP2P::RELAY_PORT_TYPE, kServer));
    EXPECT_TRUE(signalled(b, TRBP2P::RELAY_PORT_TYPE, kServer));
    const auto pair = a.selected();
    ASSERT_TRUE(pair);
    EXPECT_TRUE(pair->local.type == TRBP2P::RELAY_PORT_TYPE || pair->remote.type == TRBP2P::RELAY_PORT_TYPE)
        << pair->local.toString() << " -> " << pair->remote.toString();
    // Enough traffic for the channel binding to take over from send indications.
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(carries(a, b, "burst " + std::to_string(i)));
}

TEST_F(Transport, GetsNoRelayedCandidateWithAWrongPassword) {
    if (!inPrivateNetwork())
        return;
    NatLab lab;
    TurnServer turn(lab.server, kServer, kTurnUser, kTurnPassword);
    Endpoint b(&lab.behind, kStunAddress, {}, stunAndTurn("not-the-password"));
    b.start();
    ASSERT_TRUE(waitUntil([&] { return signalled(b, TRBP2P::STUN_PORT_TYPE, kPublicB); }));
    // The server refuses the second, authenticated allocate; the port gives up rather than retrying forever.
    ASSERT_TRUE(waitUntil([&] { return turn.log().find("401") != std::string::npos; })) << turn.log();
    EXPECT_FALSE(signalled(b, TRBP2P::RELAY_PORT_TYPE, kServer));
}

TEST_F(Transport, ReportsFailureWhenNoPairConnects) {
    if (!inPrivateNetwork())
        return;
    NatLab lab;
    lab.blockForwarding();
    Endpoint a(nullptr, {}, {}, {});
    Endpoint b(&lab.behind, {}, {}, {});
    a.pairWith(b);
    a.start();
    b.start();
    ASSERT_TRUE(waitUntil([&] {
        const std::vector<int> states = a.connectionStates();
        return !states.empty() && states.back() == TRBP2P::transport::STATE_FAILED;
    }));
    EXPECT_FALSE(a.transport().writable());
}

} // namespace
