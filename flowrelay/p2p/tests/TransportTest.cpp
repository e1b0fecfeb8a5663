// Two transports connect between network namespaces: directly, behind a NAT through STUN, and through TURN alone,
// with Debian's coturn as the server.
#include "flowrelay/p2p/base/Log.h"
#include "flowrelay/p2p/ice/Candidate.h"
#include "flowrelay/p2p/ice/Connection.h"
#include "flowrelay/p2p/ice/P2PTransportChannel.h"
#include "support/Endpoint.h"
#include "tests/support/NatLab.h"
#include "tests/support/Network.h"
#include "tests/support/TurnServer.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <json/value.h>
#include <mutex>
#include <thread>

using namespace test;
using TRBP2P::iceServerRecord;

namespace {

const std::string kTurnUser = "vantoriLogOn";
const std::string kTurnPassword = "turn-secret-of-the-test";
const std::string kServer = "198.51.100.1";
const std::string kPublicA = "198.51.100.2";
const std::string kPublicB = "203.0.113.2";
const TRBBase::socketAddress kStunAddress(kServer, TurnServer::kPort);

// "a" (the test's own network, 10.9.0.1) and "b" (10.9.0.2) on one link.
struct DirectLink {
    DirectLink() { peer.connect("ab", "10.9.0.2/24", nullptr, "10.9.0.1/24"); }
    NetworkHost peer;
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

// Endpoints on either side of a direct link, connected over their host candidates.
struct DirectPair {
    DirectPair() { connectBoth(a, b); }
    DirectLink link;
    Endpoint a{nullptr, {}, {}, {}};
    Endpoint b{&link.peer, {}, {}, {}};
};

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
    DirectPair both;
    const auto pair = both.a.selected();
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
    // The server refuses the authenticated allocate, and the port takes no for an answer.
    ASSERT_TRUE(waitUntil([&] { return turn.log().find("credentials are incorrect") != std::string::npos; }))
        << turn.log();
    ASSERT_TRUE(waitUntil([&] {
        bool complete = false;
        b.onWorker([&] { complete = b.allocationComplete(); });
        return complete;
    }));
    EXPECT_FALSE(signalled(b, TRBP2P::RELAY_PORT_TYPE, kServer));
    const std::string log = turn.log();
    std::size_t refusals = 0;
    for (std::size_t at = log.find("credentials are incorrect"); at != std::string::npos;
         at = log.find("credentials are incorrect", at + 1))
        ++refusals;
    EXPECT_EQ(refusals, 1u) << "one wrong answer, no retry with the same credentials";
}

// Pairs go away on the worker thread while another thread sends on the channel; no send may touch a deleted pair.
TEST_F(Transport, SendsSafelyWhileTheWorkerDropsItsPairs) {
    if (!inPrivateNetwork())
        return;
    DirectPair both;
    Endpoint& a = both.a;
    std::atomic<bool> stop{false};
    std::atomic<int> refused{0};
    std::thread sender([&] {
        const std::string datagram(1200, 'd');
        while (!stop)
            if (a.proxy().sendPacket(datagram.data(), datagram.size()) <= 0)
                ++refused;
    });
    // The peer's next checks may bring a pair back at any moment, before a busy sender has tried once without
    // one: the pairs are dropped again until a send is refused.
    const bool wasRefused = waitUntil([&] {
        a.onWorker([&] {
            std::vector<TRBP2P::connection*> pairs = a.transport().channel()->connections();
            for (TRBP2P::connection* pair : pairs)
                pair->destroy();
        });
        return refused > 0;
    });
    stop = true;
    sender.join();
    ASSERT_TRUE(wasRefused);
    // The refusal stays on record, whether or not a pair has come back since.
    EXPECT_EQ(a.proxy().getError(), ENOTCONN);
}

// The allocator's own log says which ports it made: "Net[<adapter>:<type>:<preference>] added port to allocator".
std::mutex g_logMutex;
std::vector<std::string> g_addedPorts;

std::vector<std::string> g_relayServers;

void collectAddedPorts(int, const char* line, int length) {
    const std::string text(line, static_cast<std::size_t>(length));
    std::lock_guard lock(g_logMutex);
    if (text.find("added port to allocator") != std::string::npos)
        g_addedPorts.push_back(text.substr(text.find("MSG=Net[") + 8));
    if (const std::size_t at = text.find(" allocates on "); at != std::string::npos)
        g_relayServers.push_back(text.substr(at + 14, text.size() - at - 15));
}

std::size_t portsOfType(const std::string& type) {
    std::lock_guard lock(g_logMutex);
    return static_cast<std::size_t>(
        std::count_if(g_addedPorts.begin(), g_addedPorts.end(),
                      [&](const std::string& each) { return each.find(":" + type + ":") != std::string::npos; }));
}

// Without a STUN record in the reply, the configured STUN server still gives the ports their public address.
TEST_F(Transport, FallsBackToTheConfiguredStunServerWithoutAStunRecord) {
    if (!inPrivateNetwork())
        return;
    TRBP2P::setLogCallback(collectAddedPorts);
    NatLab lab;
    TurnServer turn(lab.server, kServer, kTurnUser, kTurnPassword);
    const std::vector<iceServerRecord> turnOnly = {stunAndTurn(kTurnPassword).back()};
    Endpoint b(&lab.behind, kStunAddress, {}, turnOnly);
    b.start();
    ASSERT_TRUE(waitUntil([&] {
        return signalled(b, TRBP2P::STUN_PORT_TYPE, kPublicB) && signalled(b, TRBP2P::RELAY_PORT_TYPE, kServer);
    }));
    EXPECT_EQ(portsOfType(TRBP2P::LOCAL_PORT_TYPE), 1u);
    EXPECT_EQ(portsOfType(TRBP2P::STUN_PORT_TYPE), 1u);
    EXPECT_EQ(portsOfType(TRBP2P::RELAY_PORT_TYPE), 1u);
}

// Each TURN record makes a configuration; the adapters are allocated on once, with the last of them.
TEST_F(Transport, AllocatesOnceWithTheLastTurnServerOfTheReply) {
    if (!inPrivateNetwork())
        return;
    TRBP2P::setLogCallback(collectAddedPorts);
    DirectLink link;
    const std::vector<iceServerRecord> servers = {
        {TRBP2P::ICE_SERVER_STUN, 0, 3478, "10.9.0.40", "", ""},
        {TRBP2P::ICE_SERVER_TURN, 0, 3478, "10.9.0.50", "first", "x"},
        {TRBP2P::ICE_SERVER_TURN, 0, 3478, "10.9.0.60", "second", "y"},
    };
    Endpoint a(nullptr, {}, {}, servers);
    a.start();
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(g_logMutex);
        return !g_relayServers.empty();
    }));
    // Both allocate messages ran before the first relay step, which comes 10 ms after the first: a second round of
    // sequences would have added its UDP and STUN ports by now.
    std::lock_guard lock(g_logMutex);
    EXPECT_EQ(g_relayServers, std::vector<std::string>{"10.9.0.60:3478"});
    EXPECT_EQ(g_addedPorts.size(), 3u) << "one UDP, one STUN and one relay port on the one adapter";
}

TEST_F(Transport, GathersOnlyHostCandidatesWithoutServers) {
    if (!inPrivateNetwork())
        return;
    TRBP2P::setLogCallback(collectAddedPorts);
    DirectLink link;
    Endpoint a(nullptr, {}, {}, {});
    a.start();
    ASSERT_TRUE(waitUntil([&] { return signalled(a, TRBP2P::LOCAL_PORT_TYPE, "10.9.0.1"); }));
    ASSERT_TRUE(waitUntil([&] {
        bool complete = false;
        a.onWorker([&] { complete = a.allocationComplete(); });
        return complete;
    }));
    EXPECT_EQ(portsOfType(TRBP2P::RELAY_PORT_TYPE), 0u);
    EXPECT_EQ(a.sentCandidates().size(), 1u) << "the STUN port without a server gives nothing";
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
