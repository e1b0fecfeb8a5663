#include "flowrelay/p2p/tunnel/client/P2PInterface.h"
#include "base/Json.h"
#include "flowrelay/p2p/base/Log.h"
#include "flowrelay/p2p/tests/support/LogCapture.h"
#include "tests/support/Network.h"
#include "tests/support/TurnServer.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <thread>

using namespace TRBP2P;

namespace test {
namespace {

// What the stream transport would see of each client, by its slot.
struct Seen {
    std::vector<Json::Value> sent;
    std::vector<int> channelStatuses;
    std::vector<int> sessionStatuses;
    std::string channelId;
    sessionReference session;
    std::string data;
};

std::mutex g_mutex;
std::map<clientSlot*, Seen> g_seen;
std::map<clientSlot*, clientSlot*> g_peerOf; // signalling goes straight to the other client
int g_forwarding = 0;                        // signals being handed to a peer now
std::condition_variable g_forwarded;         // told when one has arrived
std::string g_iceReply;                      // the signalling server's answer to every ICE server request

template <class T>
T seen(clientSlot* slot, T Seen::*member) {
    std::lock_guard lock(g_mutex);
    return g_seen[slot].*member;
}

std::int8_t sender(clientSlot* slot, std::uint8_t type, const std::string&, const std::string&, signalText text, int) {
    clientSlot* peer = nullptr;
    std::string iceReply;
    {
        std::lock_guard lock(g_mutex);
        g_seen[slot].sent.push_back(zr::parseJson({text.data, text.length}));
        const auto found = g_peerOf.find(slot);
        if (found != g_peerOf.end() && type == signalSession) {
            peer = found->second;
            ++g_forwarding;
        }
        iceReply = g_iceReply;
    }
    if (peer) {
        inputSignalMessage(peer, type, text.data, text.length);
        const std::lock_guard lock(g_mutex);
        --g_forwarding;
        g_forwarded.notify_all();
    }
    if (type == signalServer && !iceReply.empty())
        inputSignalMessage(slot, signalServer, iceReply.data(), iceReply.size());
    return 0;
}

void onChannelStatus(clientSlot* slot, const std::string& channelId, std::uint8_t status) {
    std::lock_guard lock(g_mutex);
    g_seen[slot].channelStatuses.push_back(status);
    g_seen[slot].channelId = channelId;
}

void onSessionStatus(clientSlot* slot, const std::string& channelId, sessionReference session, std::uint8_t status) {
    std::lock_guard lock(g_mutex);
    g_seen[slot].sessionStatuses.push_back(status);
    g_seen[slot].channelId = channelId;
    g_seen[slot].session = session;
}

void onSessionData(clientSlot* slot, const std::string&, sessionReference, const std::uint8_t* data,
                   std::size_t length) {
    std::lock_guard lock(g_mutex);
    g_seen[slot].data.append(reinterpret_cast<const char*>(data), length);
}

void onRoundTrip(clientSlot*, const std::string&, int) {}

// A client set up as the stream transport sets it up.
struct Client {
    explicit Client(const std::string& stunHost = "", int channels = 32) {
        EXPECT_EQ(createP2PClient(&slot, static_cast<std::uint16_t>(channels)), 0);
        EXPECT_EQ(initP2PClient(&slot, stunHost, 0, "", 0), 0);
        EXPECT_EQ(setSignalSender(&slot, sender), 0);
        EXPECT_EQ(setChannelStatusCallback(&slot, onChannelStatus), 0);
        EXPECT_EQ(setSessionStatusCallback(&slot, onSessionStatus), 0);
        EXPECT_EQ(setSessionDataCallback(&slot, onSessionData), 0);
        EXPECT_EQ(setRTTCallback(&slot, onRoundTrip), 0);
        EXPECT_EQ(startP2PClient(&slot), 0);
    }
    ~Client() {
        {
            // Nothing may reach a client that goes: its peer stops signalling it, and what is on its way arrives
            // first.
            std::unique_lock lock(g_mutex);
            std::erase_if(g_peerOf, [this](const auto& link) { return link.first == &slot || link.second == &slot; });
            g_forwarded.wait(lock, [] { return g_forwarding == 0; });
        }
        stopP2PClient(&slot, 1);
        destroyP2PClient(&slot);
        const std::lock_guard lock(g_mutex);
        g_seen.erase(&slot);
    }
    clientSlot slot = nullptr;
};

// The other end in a host of its own, signalling straight with `opener`. Its threads start in the host's network and
// stay there; so does its end.
struct CameraClient {
    CameraClient(const NetworkHost& cameraHost, Client& opener) : host(cameraHost) {
        std::thread([&] {
            host.enter();
            client = std::make_unique<Client>();
        }).join();
        std::lock_guard lock(g_mutex);
        g_peerOf[&opener.slot] = &client->slot;
        g_peerOf[&client->slot] = &opener.slot;
    }
    ~CameraClient() {
        std::thread([&] {
            host.enter();
            client.reset();
        }).join();
    }
    const NetworkHost& host;
    std::unique_ptr<Client> client;
};

TEST(P2PInterface, RefusesBadArgumentsAsTheCallerExpects) {
    LogCapture log;
    clientSlot slot = nullptr;
    for (const int maximum : {0, 32768, 65536}) {
        EXPECT_EQ(createP2PClient(&slot, static_cast<std::uint16_t>(maximum)), 0xFF) << maximum;
        EXPECT_EQ(slot, nullptr);
    }
    EXPECT_EQ(initP2PClient(nullptr, "", 0, "", 0), 0xFF);
    EXPECT_EQ(sendSessionData(&slot, {}, nullptr, 0, 0, 0), -1);

    ASSERT_EQ(createP2PClient(&slot, static_cast<std::uint16_t>(65537)), 0); // a maximum of 1
    EXPECT_EQ(setSignalSender(&slot, sender), 0xFF);                         // no signal task before init
    EXPECT_EQ(startP2PClient(&slot), 0);
    EXPECT_TRUE(log.contains("p2p client is not initialization status"));
    EXPECT_EQ(initP2PClient(&slot, "", 0, "", 0), 0);
    EXPECT_EQ(initP2PClient(&slot, "", 0, "", 0), 0); // already set up: logged only
    EXPECT_EQ(setSignalSender(&slot, sender), 0);
    EXPECT_EQ(setSignalSender(&slot, sender), 0); // replaces
    EXPECT_EQ(setChannelStatusCallback(&slot, onChannelStatus), 0);
    EXPECT_EQ(setChannelStatusCallback(&slot, onChannelStatus), 0xFF);
    EXPECT_EQ(setSessionDataCallback(&slot, nullptr), 0xFF);

    std::string channelId = "unchanged";
    EXPECT_EQ(createP2PChannel(&slot, "local", "peer", nullptr, 0, channelId), 0xFF); // not started
    EXPECT_EQ(channelId, "");
    EXPECT_EQ(createP2PChannel(&slot, "local", "", nullptr, 0, channelId), 0xFF);
    EXPECT_TRUE(log.contains("TRBP2PClient peerId is invalid"));

    std::string texts[3] = {"a", "b", "c"};
    EXPECT_EQ(getChannelInfo(&slot, "noSuchChannel", texts[0], texts[1], texts[2]), 0);
    EXPECT_EQ(texts[0] + texts[1] + texts[2], "abc");
    EXPECT_EQ(getChannelInfo(&slot, "", texts[0], texts[1], texts[2]), 0xFF);
    EXPECT_EQ(destroyP2PChannel(&slot, "noSuchChannel"), 0xFF);

    EXPECT_EQ(inputSignalMessage(&slot, signalIgnored, "{}", 2), 0);
    EXPECT_EQ(inputSignalMessage(&slot, signalSession, "{", 1), 0xFF);

    const std::uint8_t byte = 0;
    sessionReference stale{reinterpret_cast<tunnelSession*>(&slot), 7};
    EXPECT_EQ(sendSessionData(&slot, {stale.session, 0}, &byte, 1, 0, 0), -1);
    EXPECT_TRUE(log.contains("TRBP2PClient session Id is invalid"));
    EXPECT_EQ(sendSessionData(&slot, stale, &byte, 1, 0, 0), -1); // names no live session
    EXPECT_EQ(destroyP2PSession(&slot, stale), 0);
    EXPECT_EQ(stale.session, nullptr);

    destroyP2PClient(&slot);
    EXPECT_EQ(slot, nullptr);
}

TEST(P2PInterface, FetchesTheIceServersAndMasksTheirPasswords) {
    LogCapture log(TRBBase::logInfo);
    Client client;
    ASSERT_TRUE(waitUntil([&] { return !seen(&client.slot, &Seen::sent).empty(); }));
    const Json::Value request = seen(&client.slot, &Seen::sent).front();
    EXPECT_EQ(request["serverType"].asInt(), 3);
    EXPECT_EQ(request["userId"].asString().size(), 6u);

    const std::string reply = R"({"uris": [
        {"address": "198.51.100.7", "port": 3478, "proto": 0, "type": 1, "username": "", "password": "", "lifetime": 600},
        {"address": "198.51.100.7", "port": 3478, "proto": 0, "type": 2, "username": "u", "password": "plantedTurnPw9",
         "lifetime": 300}]})";
    ASSERT_EQ(inputSignalMessage(&client.slot, signalServer, reply.data(), reply.size()), 0);
    ASSERT_TRUE(waitUntil([&] { return log.contains("get ice servers delay:300."); }));
    const std::string failed = R"({"failflag": "1", "failmsg": "no servers today"})";
    ASSERT_EQ(inputSignalMessage(&client.slot, signalServer, failed.data(), failed.size()), 0);
    ASSERT_TRUE(waitUntil([&] { return log.contains("get ice server error: no servers today"); }));
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("plantedTurnPw9"), std::string::npos) << line;
}

TEST(P2PInterface, DropsMalformedServerRepliesAndTakesTheNextSoundOne) {
    LogCapture log(TRBBase::logInfo);
    Client client;
    ASSERT_TRUE(waitUntil([&] { return !seen(&client.slot, &Seen::sent).empty(); }));
    // Each of these once ended the client's main thread with an exception.
    const std::string malformed[] = {
        R"({"uris": [{"address": "198.51.100.7", "port": "3478", "proto": 0, "type": 1, "lifetime": 600}]})",
        R"({"uris": [5]})",
        R"({"uris": [{"address": "198.51.100.7", "port": 3478, "proto": 0, "type": 1, "lifetime": 1e12}]})",
        R"({"failflag": ["1"], "failmsg": "no servers today"})",
    };
    for (const std::string& reply : malformed)
        ASSERT_EQ(inputSignalMessage(&client.slot, signalServer, reply.data(), reply.size()), 0);
    // Nested deeper than any signalling message is.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    EXPECT_EQ(inputSignalMessage(&client.slot, signalServer, deep.data(), deep.size()), 0xFF);
    const std::string sound =
        R"({"uris": [{"address": "198.51.100.7", "port": 3478, "proto": 0, "type": 1, "lifetime": 300}]})";
    ASSERT_EQ(inputSignalMessage(&client.slot, signalServer, sound.data(), sound.size()), 0);
    ASSERT_TRUE(waitUntil([&] { return log.contains("get ice servers delay:300."); }));
    EXPECT_EQ(log.count("malformed ice server reply: "), 4u);
    EXPECT_FALSE(log.contains("get ice server error: no servers today"));
}

TEST(P2PInterface, AChannelThatNeverConnectsFailsAfterItsTimeout) {
    if (!inPrivateNetwork())
        return;
    LogCapture log(TRBBase::logInfo);
    Client opener;
    Client camera;
    {
        std::lock_guard lock(g_mutex);
        g_peerOf[&opener.slot] = &camera.slot;
        g_peerOf[&camera.slot] = &opener.slot;
    }
    // Only loopback here: there is no candidate to pair.
    std::string channelId;
    ASSERT_EQ(createP2PChannel(&opener.slot, "client", "camera", nullptr, 1500, channelId), 0);
    EXPECT_EQ(channelId.size(), 16u);
    ASSERT_TRUE(waitUntil([&] { return seen(&opener.slot, &Seen::channelStatuses) == std::vector<int>{0x50}; }));
    EXPECT_TRUE(seen(&camera.slot, &Seen::channelStatuses).empty()); // the answering side closes quietly
    EXPECT_TRUE(log.contains("chanEncryKey"));
    for (const std::string& line : log.lines()) {
        if (line.find("chanEncryKey") != std::string::npos) {
            EXPECT_NE(line.find("***"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(destroyP2PChannel(&opener.slot, channelId), 0);
    EXPECT_TRUE(waitUntil([&] { return opener.slot->channelCount() == 0 && camera.slot->channelCount() == 0; }));
}

TEST(P2PInterface, RelaysThroughTheTurnServerThatTheIceReplyNames) {
    if (!inPrivateNetwork())
        return;
    // Two networks that meet only at a server which forwards nothing: only its TURN service joins them.
    NetworkHost server;
    NetworkHost cameraHost;
    server.connect("sa", "198.51.100.1/24", nullptr, "198.51.100.2/24");
    server.connect("sb", "203.0.113.1/24", &cameraHost, "203.0.113.2/24");
    server.shell("nft add table inet filter; "
                 "nft add chain inet filter forward '{ type filter hook forward priority 0; policy drop; }'");
    NetworkHost::shellHere("ip route add default via 198.51.100.1");
    cameraHost.shell("ip route add default via 203.0.113.1");
    const std::string password = "plantedRelayPw7";
    TurnServer turn(server, "198.51.100.1", "camUser", password);
    {
        std::lock_guard lock(g_mutex);
        g_iceReply = R"({"failflag": "0", "uris": [
            {"address": "198.51.100.1", "port": 3478, "proto": 0, "type": 1, "lifetime": 600},
            {"address": "198.51.100.1", "port": 3478, "proto": 0, "type": 2, "username": "camUser",
             "password": ")" +
                     password + R"(", "lifetime": 600}]})";
    }
    LogCapture log(TRBBase::logInfo);
    Client opener;
    CameraClient camera(cameraHost, opener);
    ASSERT_TRUE(waitUntil([&] { return log.count("get ice servers delay:600.") == 2; }));

    std::string channelId;
    ASSERT_EQ(createP2PChannel(&opener.slot, "client", "camera", nullptr, 15000, channelId), 0);
    ASSERT_TRUE(waitUntil([&] {
        const auto statuses = seen(&opener.slot, &Seen::channelStatuses);
        return !statuses.empty() && (statuses.front() & 0xF0) == 0x20;
    })) << turn.log();
    sessionReference session;
    ASSERT_EQ(createP2PSession(&opener.slot, channelId, 0, 3, session), 0);
    ASSERT_TRUE(waitUntil([&] { return seen(&opener.slot, &Seen::sessionStatuses) == std::vector<int>{2}; }));
    const std::string request(50000, 'r');
    EXPECT_EQ(sendSessionData(&opener.slot, session, reinterpret_cast<const std::uint8_t*>(request.data()),
                              request.size(), 1, 20000),
              static_cast<int>(request.size()));
    EXPECT_TRUE(waitUntil([&] { return seen(&camera.client->slot, &Seen::data) == request; }));

    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find(password), std::string::npos) << line;
    {
        std::lock_guard lock(g_mutex);
        g_iceReply.clear();
    }
}

TEST(P2PInterface, CarriesSessionsBetweenTwoHosts) {
    if (!inPrivateNetwork())
        return;
    NetworkHost cameraHost;
    cameraHost.connect("ab", "10.9.0.2/24", nullptr, "10.9.0.1/24");
    Client opener;
    CameraClient camera(cameraHost, opener);
    std::string channelId;
    ASSERT_EQ(createP2PChannel(&opener.slot, "client", "camera", nullptr, 15000, channelId), 0);
    ASSERT_TRUE(waitUntil([&] {
        const auto statuses = seen(&opener.slot, &Seen::channelStatuses);
        return !statuses.empty() && (statuses.front() & 0xF0) == 0x20;
    })) << (seen(&opener.slot, &Seen::channelStatuses).empty() ? -1
                                                               : seen(&opener.slot, &Seen::channelStatuses).front());
    ASSERT_TRUE(waitUntil([&] { return !seen(&camera.client->slot, &Seen::channelStatuses).empty(); }));
    EXPECT_EQ(seen(&camera.client->slot, &Seen::channelStatuses).front() & 0xF0, 0x10);

    std::string transId, localId, peerId;
    EXPECT_EQ(
        getChannelInfo(&camera.client->slot, seen(&camera.client->slot, &Seen::channelId), transId, localId, peerId),
        0);
    EXPECT_EQ(transId, channelId);
    EXPECT_EQ(localId, "camera");
    EXPECT_EQ(peerId, "client");

    sessionReference session;
    ASSERT_EQ(createP2PSession(&opener.slot, channelId, 0, 3, session), 0);
    ASSERT_TRUE(waitUntil([&] {
        return seen(&opener.slot, &Seen::sessionStatuses) == std::vector<int>{2} &&
               seen(&camera.client->slot, &Seen::sessionStatuses) == std::vector<int>{1};
    }));
    std::string request;
    for (int i = 0; request.size() < 200000; ++i)
        request += "frame " + std::to_string(i) + ";";
    EXPECT_EQ(sendSessionData(&opener.slot, session, reinterpret_cast<const std::uint8_t*>(request.data()),
                              request.size(), 1, 20000),
              static_cast<int>(request.size()));
    ASSERT_TRUE(waitUntil([&] { return seen(&camera.client->slot, &Seen::data).size() == request.size(); }));
    EXPECT_EQ(seen(&camera.client->slot, &Seen::data), request);
    const sessionReference answering = seen(&camera.client->slot, &Seen::session);
    const std::string answer = "the camera answers";
    EXPECT_EQ(sendSessionData(&camera.client->slot, answering, reinterpret_cast<const std::uint8_t*>(answer.data()),
                              answer.size(), 1, 20000),
              static_cast<int>(answer.size()));
    ASSERT_TRUE(waitUntil([&] { return seen(&opener.slot, &Seen::data) == answer; }));

    // A channel carries twenty sessions.
    for (int i = 1; i < 20; ++i) {
        sessionReference more;
        EXPECT_EQ(createP2PSession(&opener.slot, channelId, 0, 3, more), 0) << i;
    }
    sessionReference tooMany;
    EXPECT_EQ(createP2PSession(&opener.slot, channelId, 0, 3, tooMany), 0xFF);
    EXPECT_EQ(tooMany.session, nullptr);

    // The application keeps sending while the channel is torn down under it.
    std::atomic<bool> done{false};
    std::atomic<int> last{0};
    std::thread application([&] {
        while (!done) {
            last = sendSessionData(&opener.slot, session, reinterpret_cast<const std::uint8_t*>(request.data()),
                                   request.size(), 1, 20000);
            if (last < 0)
                return;
        }
    });
    EXPECT_EQ(destroyP2PChannel(&opener.slot, channelId), 0);
    ASSERT_TRUE(waitUntil([&] { return opener.slot->channelCount() == 0; }));
    done = true;
    application.join();
    EXPECT_EQ(sendSessionData(&opener.slot, session, reinterpret_cast<const std::uint8_t*>(request.data()), 10, 1, 100),
              -1);
    // The opener ended the signalling: the camera loses its connected channel.
    ASSERT_TRUE(waitUntil([&] { return seen(&camera.client->slot, &Seen::channelStatuses).back() == 0x60; }));
}

} // namespace
} // namespace test
