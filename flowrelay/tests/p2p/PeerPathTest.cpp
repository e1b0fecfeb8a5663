// A camera's live view over a P2P link between network namespaces: directly, across two NATs through STUN, and
// through TURN alone; and over the relay when no P2P link can be had. The stand-in runs in the camera's network and
// its cameras answer the channels; Debian's coturn is the STUN and TURN server.
#include "adapters/host/Keys.h"
#include "base/Files.h"
#include "flowrelay/tests/Client.h"
#include "tests/driver/PlayerDriver.h"
#include "tests/support/Environment.h"
#include "tests/support/Media.h"
#include "tests/support/NatLab.h"
#include "tests/support/Network.h"
#include "tests/support/TurnServer.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace test;
using namespace TRB;

namespace {

const std::string kCamera = demo::cameraId(1);
const std::string kServer = "198.51.100.1";
const std::string kCameraAddress = "192.168.7.2";
const std::string kCameraPublic = "203.0.113.2";
const std::string kStun = kServer + ":" + std::to_string(TurnServer::kPort);
constexpr std::size_t kFrames = 25;

/// How long a stream waits for its P2P link where the test expects one: as long as a loaded machine may need.
constexpr int kPatientSetupMs = std::chrono::milliseconds(kPatience).count();
/// The transport's own, where the test expects the relay.
constexpr int kUsualSetupMs = 0;

/// Sets the transport up as the front end does, with its log on, and returns the log file.
std::filesystem::path startTransport(const std::string& stunHost, const std::string& turnHost = kServer,
                                     int p2pSetupMs = kPatientSetupMs) {
    const auto folder = scratchFile("-flowrelay");
    std::filesystem::create_directories(folder);
    KX_player_set_log_path(folder.c_str());
    KX_player_set_log_level(FlowRelayLogLevel::On);
    const _FlowRelayInitParam servers{stunHost + "\r\n", turnHost + "\r\n", TurnServer::kPort, TurnServer::kPort,
                                      p2pSetupMs};
    EXPECT_EQ(KX_player_flowrelay_init(&servers), 0);
    return folder / "FlowRelay.log";
}

std::string logOf(const std::filesystem::path& file) {
    return zr::readFile(file).value_or("");
}

/// The lookup answer that sends the client to the stand-in's relay at `host`.
std::string relayAt(const StandIn& standIn, const std::string& host) {
    return lookupAnswer(json({{"failflag", 0},
                              {"failmsg", ""},
                              {"relayhost", host + "\r\n"},
                              {"relayport", standIn.control("relay")["port"].asString()},
                              {"relayDomainName", "localhost"}}));
}

/// A channel opened before the P2P client has its ICE servers could not cross a NAT.
void waitForIceServers(const std::filesystem::path& log) {
    EXPECT_TRUE(waitUntil([&] { return logOf(log).find("get ice servers delay:") != std::string::npos; }))
        << logOf(log);
}

struct Played {
    bool frames = false;
    bool overP2P = false;
};

/// Plays the camera's live view in a P2P channel mode, once the P2P client has its ICE servers.
Played playLive(const StandIn& standIn, const std::string& relayHost, const std::filesystem::path& log) {
    Client client(cameraParam(standIn, kCamera), kTsCloudStream, relayAt(standIn, relayHost));
    waitForIceServers(log);
    client.startLive(EuChannelMode::P2PDynamic);
    Played played;
    played.frames = client.readFrames(kFrames);
    played.overP2P = !standIn.requests("p2p/stream").empty();
    EXPECT_FALSE(standIn.requests("p2p/signal").empty());
    return played;
}

void expectOverTheRelay(const Played& played, const std::filesystem::path& log) {
    EXPECT_TRUE(played.frames);
    EXPECT_FALSE(played.overP2P);
    EXPECT_NE(logOf(log).find("no P2P link: the stream takes the relay"), std::string::npos);
}

/// Keys travel in the signalling; the log may show their names, never their values.
void expectNoSecrets(const std::filesystem::path& log) {
    const std::string text = logOf(log);
    EXPECT_NE(text.find("chanEncryKey"), std::string::npos);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("chanEncryKey") != std::string::npos) {
            EXPECT_NE(line.find("***"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(text.find(zr::builtInKey("relayPassword")), std::string::npos);
}

// The camera is the NAT lab's host "b"; its router forwards the relay's port to it.
void forwardRelay(const NatLab& lab, const StandIn& standIn) {
    const std::string port = standIn.control("relay")["port"].asString();
    lab.routerB.shell("nft add chain ip nat pre '{ type nat hook prerouting priority -100; }'; "
                      "nft add rule ip nat pre iifname sb tcp dport " +
                      port + " dnat to " + kCameraAddress);
}

/// UDP is no longer forwarded between the server's links: only its own services are reachable.
void blockForwardedUdp(const NatLab& lab) {
    lab.server.shell("nft add table inet filter; "
                     "nft add chain inet filter forward '{ type filter hook forward priority 0; }'; "
                     "nft add rule inet filter forward meta l4proto udp drop");
}

Command standInOn(const std::string& address, const std::vector<std::string>& servers) {
    Command arguments{"--cameras", "2", "--address", address, "--media", makeVideoClip({.frames = 25})};
    arguments.insert(arguments.end(), servers.begin(), servers.end());
    return arguments;
}

// The camera's host on the client's link: 10.9.0.1 is the test's own network, 10.9.0.2 the camera's, where the
// stand-in runs. Only inside inPrivateNetwork().
struct DirectCamera {
    static constexpr const char* kAddress = "10.9.0.2";

    explicit DirectCamera(int p2pSetupMs = kPatientSetupMs)
        : linked((host.connect("ab", std::string(kAddress) + "/24", nullptr, "10.9.0.1/24"), true)),
          log(startTransport(kAddress, kServer, p2pSetupMs)) {}

    std::unique_ptr<Client> client() const {
        return std::make_unique<Client>(cameraParam(standIn, kCamera), kTsCloudStream, relayAt(standIn, kAddress));
    }

    NetworkHost host;
    const bool linked;
    const std::filesystem::path log;
    const StandIn standIn{standInOn(kAddress, {}), host.wrap({})};
};

TEST(PeerPath, PlaysStraightFromTheCamera) {
    if (!inPrivateNetwork())
        return;
    const DirectCamera camera;
    const auto& [standIn, log] = std::tie(camera.standIn, camera.log);
    const Played played = playLive(standIn, DirectCamera::kAddress, log);
    EXPECT_TRUE(played.frames);
    EXPECT_TRUE(played.overP2P) << logOf(log);
    expectNoSecrets(log);
}

TEST(PeerPath, PlaysInTheEngineStraightFromTheCamera) {
    if (!inPrivateNetwork())
        return;
    const DirectCamera camera;
    const auto& [standIn, log] = std::tie(camera.standIn, camera.log);
    const auto client = camera.client();
    waitForIceServers(log);
    std::atomic<std::size_t> pictures = 0;
    PlayerDriver driver([&](const QM2Picture&) { ++pictures; });
    client->startLive(EuChannelMode::AutoSelect);
    ASSERT_TRUE(driver.play("tcpliveview://tcphandle=" + std::to_string(client->handle())));
    EXPECT_TRUE(waitUntil([&] { return pictures >= kFrames; }));
    EXPECT_FALSE(standIn.requests("p2p/stream").empty()) << logOf(log);
}

TEST(PeerPath, CrossesTwoNatsThroughStun) {
    if (!inPrivateNetwork())
        return;
    NatLab lab;
    // Its TURN service refuses the relay's built-in credentials: only its STUN service helps.
    const TurnServer stun(lab.server, kServer, "vantoriLogOn", "not the built-in password");
    const auto log = startTransport(kServer);
    const StandIn standIn(standInOn(kCameraAddress, {"--stun", kStun}), lab.behind.wrap({}));
    forwardRelay(lab, standIn);
    const Played played = playLive(standIn, kCameraPublic, log);
    EXPECT_TRUE(played.frames);
    EXPECT_TRUE(played.overP2P) << logOf(log);
}

TEST(PeerPath, RelaysThroughTurnWhenNoDatagramGetsAcross) {
    if (!inPrivateNetwork())
        return;
    NatLab lab;
    blockForwardedUdp(lab);
    const TurnServer turn(lab.server, kServer, "vantoriLogOn", zr::builtInKey("relayPassword"));
    // The client's own TURN server is nowhere: the one that the camera's answer names must serve.
    const auto log = startTransport(kServer, "192.0.2.77");
    const StandIn standIn(standInOn(kCameraAddress, {"--stun", kStun, "--turn", kStun}), lab.behind.wrap({}));
    forwardRelay(lab, standIn);
    const Played played = playLive(standIn, kCameraPublic, log);
    EXPECT_TRUE(played.frames);
    EXPECT_TRUE(played.overP2P) << logOf(log) << turn.log();
    expectNoSecrets(log);
}

TEST(PeerPath, TakesTheRelayWhenUdpIsBlocked) {
    if (!inPrivateNetwork())
        return;
    const DirectCamera camera(kUsualSetupMs);
    NetworkHost::shellHere("nft add table inet block; "
                           "nft add chain inet block out '{ type filter hook output priority 0; }'; "
                           "nft add rule inet block out meta l4proto udp drop");
    expectOverTheRelay(playLive(camera.standIn, DirectCamera::kAddress, camera.log), camera.log);
}

// As in the demo: the channel has no candidate to pair, and the stream must not wait long for it.
TEST(PeerPath, TakesTheRelayAtOnceWithOnlyLoopback) {
    if (!inPrivateNetwork())
        return;
    const auto log = startTransport("127.0.0.1", kServer, kUsualSetupMs);
    const StandIn standIn(standInOn("127.0.0.1", {}));
    expectOverTheRelay(playLive(standIn, "127.0.0.1", log), log);
}

TEST(PeerPath, SetsTheLinkUpAheadOfTheStream) {
    if (!inPrivateNetwork())
        return;
    const DirectCamera camera;
    const auto& [standIn, log] = std::tie(camera.standIn, camera.log);
    auto client = camera.client();
    EXPECT_EQ(KX_player_pre_setup_p2p_channel(client->handle(), nullptr), 0);
    ASSERT_TRUE(waitUntil([&] { return !standIn.requests("p2p/session").empty(); })) << logOf(log);
    EXPECT_TRUE(standIn.requests("p2p/stream").empty());
    client->startLive(EuChannelMode::P2P);
    EXPECT_TRUE(client->readFrames(kFrames));
    EXPECT_EQ(standIn.requests("p2p/session").size(), 1u);
    EXPECT_FALSE(standIn.requests("p2p/stream").empty()) << logOf(log);
    // Left, with its P2P link, for the process's exit to close: the test fails if that does not go cleanly. Held
    // by a static, so that the leak checker counts it as kept, not lost.
    static const Client* const leftForExit = client.release();
    static_cast<void>(leftForExit);
}

TEST(PeerPath, DestroysHandlesWhileTheirLinksCarryMedia) {
    if (!inPrivateNetwork())
        return;
    const DirectCamera camera;
    const auto& [standIn, log] = std::tie(camera.standIn, camera.log);
    for (int round = 0; round < 3; ++round) {
        const auto client = camera.client();
        client->startLive(EuChannelMode::P2P);
        ASSERT_TRUE(client->readFrames(3)) << round;
        // Destroyed while the new start goes out, and the media of the old comes in.
        KX_player_start_playback(client->handle(), true, 0, EuChannelMode::P2P, "", nullptr);
    }
    EXPECT_FALSE(standIn.requests("p2p/session").empty());
    EXPECT_TRUE(playLive(standIn, DirectCamera::kAddress, log).frames);
}

} // namespace
