// Lookup, login, reconnection and the life of handles.
#include "Client.h"
#include "base/Files.h"
#include "base/Json.h"
#include "tests/support/Environment.h"
#include "tests/support/Media.h"
#include "tests/support/Network.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace test;
using namespace TRB;

namespace {

const std::string kCamera = demo::cameraId(1);

class Link : public testing::Test {
protected:
    // Lists two channels, of which only 720p has the relay's real port; 1080p gets port 1. Since
    // cameraParam() asks for 720p, a session that took the first entry would not reach the relay.
    Json::Value relayList(const char* username) {
        Json::Value entries;
        for (const char* channel : {"1080p", "720p"}) {
            const Json::Value port = channel[0] == '7' ? m_standIn.control("relay")["port"] : 1;
            entries.append(json({{"channelname", channel}, {"relayhost", "localhost"}, {"relayport", port}}));
        }
        return json({{"failflag", 0}, {"failmsg", ""}, {"username", username}, {"iplist", entries}});
    }

    // A shared camera is identified by its share id; the cloud token is cleared to show that the
    // stream plays without one.
    TsConnectParam sharedParam() {
        TsConnectParam param = cameraParam(m_standIn, demo::kSharedCamera);
        param.mode = TsConnectParam::kSharedDevice;
        param.shareid = demo::kShareId;
        param.cloudtoken.clear();
        return param;
    }

    const StandIn m_standIn{{"--media", makeVideoClip()}};
};

TEST_F(Link, RefusesIncompleteBlocksAndUnknownHandles) {
    const auto create = [](const TsConnectParam& param, int flags) {
        const _tagtsParam block{&param};
        return KX_player_ts_create(&block, flags);
    };
    using P = TsConnectParam;
    const P complete = cameraParam(m_standIn, kCamera);
    // Clears one required field at a time, so each is shown to be refused by itself.
    for (const auto field :
         {&P::username, &P::devicename, &P::deviceid, &P::streamname, &P::servername, &P::dstdeviceid}) {
        P param = complete;
        (param.*field).clear();
        EXPECT_EQ(create(param, kTsCloudStream), kNoHandle);
    }
    // This block names no camera, which a cloud stream requires.
    EXPECT_EQ(create(serviceParam(m_standIn), kTsCloudStream), kNoHandle);

    // The handle is created before the library is initialised, which is allowed; the timeline
    // query below is not. Client's constructor initialises the library too, so within one process
    // this test has to run before any that creates a Client.
    const TsHandle gone = create(complete, kTsCloudStream);
    _TCP_INTIMELINEPARAM range;
    _TCP_OUTTIMELINEPARAM timeline;
    EXPECT_EQ(KX_player_get_timeline_section_list(gone, &range, &timeline, "", 1), -1) << "not initialised";
    EXPECT_EQ(KX_player_flowrelay_init(nullptr), 0);
    EXPECT_EQ(KX_player_flowrelay_init(nullptr), -1);
    // The handle is still known here, so -1 reports the missing P2P client. After its destruction
    // the same call returns -30.
    EXPECT_EQ(KX_player_pre_setup_p2p_channel(gone, nullptr), -1) << "no P2P client";
    EXPECT_EQ(KX_player_ts_destroy(gone), 0);
    // A greater value shows that the destroyed handle was not given out again.
    EXPECT_GT(create(complete, kTsCloudStream), gone); // Left for the process's exit to close.

    unsigned char byte = 0;
    EXPECT_EQ(KX_player_ts_destroy(gone), -1);
    EXPECT_EQ(KX_player_read_data(gone, &byte, 1), -1);
    EXPECT_EQ(KX_player_get_ipcamtime(gone), -1);
    EXPECT_EQ(KX_player_get_timeline_section_list(gone, &range, &timeline, "", 1), -30);
    EXPECT_EQ(KX_player_pre_setup_p2p_channel(gone, nullptr), -30);
}

TEST_F(Link, SharedCameraTakesItsChannelFromTheRelayList) {
    Client client(sharedParam(), kTsCloudStream, lookupAnswer(relayList("testAccount")));
    client.startLive();
    // A frame can only arrive through the 720p entry, as the other one leads to port 1.
    ASSERT_TRUE(client.readFrames(1));
    // Copied out of a snapshot of the news, so later lookups cannot change it.
    const Json::Value lookup = client.news().lookups.front();
    EXPECT_EQ(lookup["kind"], kLookupSharedDevice);
    EXPECT_EQ(lookup["shareid"], demo::kShareId);
    EXPECT_EQ(lookup["deviceid"], demo::kSharedCamera);
    EXPECT_EQ(lookup["channelname"], "720p");
}

TEST_F(Link, FailedLookupsAreReportedAndRepeated) {
    const auto logFolder = scratchFolder();
    KX_player_set_log_path(logFolder.c_str());
    KX_player_set_log_level(FlowRelayLogLevel::On);
    const TsConnectParam own = cameraParam(m_standIn, kCamera);
    Json::Value incomplete = assignment(m_standIn);
    incomplete.removeMember("relayDomainName");
    // The rows are an empty reply, cut JSON, a reply without the relay's domain name, two refusals
    // for an own camera, a refusal for a shared one, and a relay list for another user. Failflag
    // 1165 appears twice because it raises a notice only for the shared camera.
    const struct {
        TsConnectParam param;
        std::string answer;
        int notice;
    } cases[] = {
        {own, R"({"sdkCode": 0, "sdkData": ""})", 0},
        {own, "[1", 0},
        {own, lookupAnswer(incomplete), 0},
        {own, lookupAnswer(json({{"failflag", 16007}})), kNoticeAccessDenied},
        {own, lookupAnswer(json({{"failflag", 1165}})), 0},
        {sharedParam(), lookupAnswer(json({{"failflag", 1165}})), kNoticeShareGone},
        {sharedParam(), lookupAnswer(relayList("someoneElse")), 0},
    };
    for (const auto& [param, answer, notice] : cases) {
        SCOPED_TRACE(answer);
        Client client(param, kTsCloudStream, answer);
        // Waiting for the second failure shows that the lookup is repeated and not just reported
        // once.
        ASSERT_TRUE(client.waitForStatus(kStreamLookupFailed, 2));
        EXPECT_EQ(client.read(), kStreamLookupFailed);
        const auto notices = client.news().notices;
        // 0 in the table stands for no notice at all.
        EXPECT_EQ(notices.empty() ? 0 : notices.front(), notice);
    }
    // No answer in the table may lead to a login at the relay.
    EXPECT_EQ(m_standIn.requests("relay/login").size(), 0U);

    const std::string log = zr::readFile(logFolder / "FlowRelay.log").value_or("");
    // The log has to name the error without containing the token.
    EXPECT_NE(log.find("error: sdk_data error!"), std::string::npos) << log;
    EXPECT_EQ(log.find(own.cloudtoken), std::string::npos);
}

TEST_F(Link, AWrongCertificateLearnsNoTokenAndAWrongTokenIsRefused) {
    const auto logFolder = scratchFolder();
    KX_player_set_log_path(logFolder.c_str());
    KX_player_set_log_level(FlowRelayLogLevel::On);
    const TsConnectParam good = cameraParam(m_standIn, kCamera);

    // Without the authority file the relay's certificate cannot be verified.
    TsConnectParam untrusting = good;
    untrusting.certificatepath.clear();
    EXPECT_TRUE(
        Client(untrusting, kTsCloudStream, lookupAnswer(assignment(m_standIn))).waitForStatus(kStreamUntrustedPeer));
    // The certificate is checked against relayDomainName, so another name fails although the host
    // and port are right.
    Json::Value otherName = assignment(m_standIn);
    otherName["relayDomainName"] = "relay.example";
    EXPECT_TRUE(Client(good, kTsCloudStream, lookupAnswer(otherName)).waitForStatus(kStreamUntrustedPeer));
    // Both attempts ended before the login, which would have carried the token. This has to be
    // checked before the next client, which does log in.
    EXPECT_EQ(m_standIn.requests("relay/login").size(), 0U);

    // The token was issued for kCamera but the block now names another camera. The certificate is
    // accepted this time, and the login itself is refused.
    TsConnectParam otherStores = good;
    otherStores.dstdeviceid = demo::kFixedCamera;
    Client client(otherStores, kTsCloudStream, lookupAnswer(assignment(m_standIn)));
    client.startLive();
    ASSERT_TRUE(client.waitForStatus(kStreamLoginRefused));
    EXPECT_EQ(client.read(), kStreamLoginRefused);

    const std::string log = zr::readFile(logFolder / "FlowRelay.log").value_or("");
    EXPECT_NE(log.find("link down: -63"), std::string::npos);
    EXPECT_EQ(log.find(good.cloudtoken), std::string::npos);
}

TEST_F(Link, StreamsAndPushesResumeAfterTheRelayWasDown) {
    Client camera(m_standIn, kCamera);
    const Client service(serviceParam(m_standIn), kTsWebSocketSession, lookupAnswer(assignment(m_standIn)));
    camera.startLive();
    ASSERT_TRUE(camera.readFrames(3));
    ASSERT_TRUE(service.waitForStatus(kStreamOk));

    m_standIn.control("relay", json({{"down", true}}));
    // The negative read shows that the stream noticed the loss. The first lookup came from the
    // initial connection, so a second one shows that the session asks for an address again.
    ASSERT_TRUE(waitUntil([&] { return camera.read() < 0 && camera.news().lookups.size() >= 2; }));
    // Taken while the relay is still down, so records from this index on come from the new link.
    const std::size_t before = camera.records().size();
    m_standIn.control("relay", json({{"down", false}}));

    // More than before + 2 records means that the indexes before to before + 2, used below, exist.
    ASSERT_TRUE(camera.readUntil([&] { return camera.records().size() > before + 2; }));
    const auto& records = camera.records();
    // The resumed stream must be decodable from its start: configuration first, then a key frame
    // two records later. Its time also continues past the last record from before the outage.
    EXPECT_EQ(records[before].header.type, RecordType::VideoConfig);
    EXPECT_TRUE(records[before + 2].header.isKeyFrame());
    EXPECT_GT(records[before + 2].header.dwTimeStart, records[before - 1].header.dwTimeStart) << "one clock";
    // The first kStreamOk was seen before the outage, so the second one marks the rejoin. The
    // alarm is raised only after it, or it could be sent while the service is not connected.
    ASSERT_TRUE(service.waitForStatus(kStreamOk, 2));
    m_standIn.control("alarm", json({{"id", kCamera}}));
    // The service rejoins, so it first hears where each camera stands now, and then the alarm.
    const auto eventsOfTheCamera = [&] {
        std::vector<int> events;
        for (const Json::Value& message : service.news().messages) {
            // The event is JSON text inside the message and needs parsing of its own.
            const Json::Value text = zr::parseJson(message["relayxmppmsg"].asString());
            if (text["deviceId"] == kCamera)
                events.push_back(text["eventType"].asInt());
        }
        return events;
    };
    EXPECT_TRUE(waitUntil([&] {
        // Compares the whole list, so a repeated, extra or reordered event fails as well.
        return eventsOfTheCamera() == std::vector{302, 1};
    })) << testing::PrintToString(eventsOfTheCamera());
}

TEST_F(Link, RecoversFromABrokenOrSilentRelay) {
    const struct {
        const char* hex;
        bool close;
        int status;
    } cases[] = {
        {"ffffffff", false, kStreamProtocolError},                   // an oversize length
        {"00000004ffffffff", false, kStreamProtocolError},           // no message
        {"0000000962070801120300ff00", false, kStreamProtocolError}, // media with a cut record
        {"000001000102", true, kStreamConnectionLost},               // a cut message
        {"003fffff", false, kStreamConnectionLost},                  // a long message that never comes
    };
    for (const auto& [hex, close, status] : cases) {
        SCOPED_TRACE(hex);
        // True only for the last row, which neither closes nor breaks the protocol. It gets pings
        // every 200 ms so that silence is noticed quickly; the other rows get 60 s, so that a
        // missed ping is not what ends their link.
        const bool fallsSilent = !close && status == kStreamConnectionLost;
        m_standIn.control("relay", json({{"pingIntervalMs", fallsSilent ? 200 : 60'000}}));
        Client client(m_standIn, kCamera);
        client.startLive();
        ASSERT_TRUE(client.readFrames(1));
        m_standIn.control("relay", json({{"lastHex", hex}, {"close", close}, {"pingIntervalMs", 60'000}}));
        ASSERT_TRUE(client.waitForStatus(status));
        // The first configuration came with the original stream, so a second one shows that the
        // stream was started again on a new link.
        EXPECT_TRUE(client.readUntil([&] { return client.count(RecordType::VideoConfig) >= 2; }));
    }
}

TEST_F(Link, ChurnWithConcurrentReadersLeavesNothingBehind) {
    const TsConnectParam param = cameraParam(m_standIn, kCamera);
    const std::string answer = lookupAnswer(assignment(m_standIn));
    const std::size_t descriptors = descriptorCount();
    std::atomic<TsHandle> latest = kNoHandle;
    {
        // Reads and queries through whichever handle was made last, which may be destroyed at any
        // moment. The results are ignored, since errors are expected here.
        const std::jthread intruder([&](std::stop_token stop) {
            std::vector<unsigned char> buffer(1 << 20);
            for (SDCardInfo_t card; !stop.stop_requested(); std::this_thread::yield()) {
                KX_player_read_data(latest, buffer.data(), int(buffer.size()));
                KX_player_query_sdcard_info(latest, &card, nullptr);
            }
        });
        // Declared after the intruder and so destroyed first: the users are joined while the
        // intruder still runs, and only then is the intruder stopped.
        std::vector<std::jthread> users;
        for (int user = 0; user < 4; ++user) {
            users.emplace_back([&] {
                // The remainder of round by 3 picks the moment of destruction: rounds 0, 3, 6 and
                // 9 destroy at once, 1, 4, 7 and 10 after a lookup, and 2, 5, 8 and 11 once media
                // has arrived. Four users with twelve rounds make 48 clients.
                for (int round = 0; round < 12; ++round) {
                    Client client(param, kTsCloudStream, answer);
                    latest = client.handle();
                    client.startLive();
                    // Destroyed at once, while it dials, or while it plays. The intruder may read the media first,
                    // which moves the camera's time as well.
                    EXPECT_TRUE(round % 3 != 1 || waitUntil([&] { return !client.news().lookups.empty(); }));
                    EXPECT_TRUE(round % 3 != 2 || client.readUntil([&] {
                        return client.count(RecordType::VideoFrame) > 0 || KX_player_get_ipcamtime(client.handle()) > 0;
                    }));
                }
            });
        }
    }
    // Polled, because descriptors may be closed a little after the last handle is gone.
    EXPECT_TRUE(waitUntil([&] { return descriptorCount() <= descriptors; }));
}

TEST_F(Link, DestroyWaitsForACallbackAndMayBeCalledFromOne) {
    // The callbacks are plain function pointers and cannot capture, so what they share with the
    // test is static.
    static TsHandle handle;
    static std::atomic_int step;
    const TsConnectParam param = cameraParam(m_standIn, kCamera);
    const _tagtsParam block{&param};

    handle = KX_player_ts_create(&block, kTsCloudStream);
    KX_player_set_internal_callback(handle, [](int, char*, void*) {
        step = 1;
        // The handle becomes unknown once destroy has taken it out of the registry. By then
        // destroy is waiting for this very callback, so the lookup here also shows that it does
        // not hold the registry's lock meanwhile.
        EXPECT_TRUE(waitUntil([] { return KX_player_get_ipcamtime(handle) == -1; }));
        step = 2;
    });
    ASSERT_TRUE(waitUntil([] { return step == 1; }));
    KX_player_ts_destroy(handle);
    // Step 2 is set at the callback's end, so destroy cannot have returned before that.
    EXPECT_EQ(step, 2);

    // The second handle is destroyed by its own callback, where waiting for the callback would
    // never end. Step is still 2 here, so 3 can only mean that this destroy succeeded.
    handle = KX_player_ts_create(&block, kTsCloudStream);
    KX_player_set_internal_callback(handle,
                                    [](int, char*, void*) { step = KX_player_ts_destroy(handle) == 0 ? 3 : 4; });
    EXPECT_TRUE(waitUntil([] { return step == 3; }));
}

TEST(LanLink, PlaysWithTheIssuedKeyAndFollowsAMove) {
    // Elsewhere the test ends here and counts as passed.
    if (!inPrivateNetwork())
        return;
    const StandIn standIn({"--media", makeVideoClip()});
    const Json::Value camera = standIn.control("lan-camera", json({{"address", "127.0.0.2"}}));
    TsConnectParam param = serviceParam(standIn);
    param.servername = "127.0.0.2";
    param.port = camera["port"].asInt();
    param.dstdeviceid = camera["mac"].asString();

    // The address is right, so only the key can make this attempt fail.
    param.keyText = "not the key";
    EXPECT_TRUE(Client(param, kTsAccessPointStream, "").waitForStatus(kStreamUntrustedPeer));

    param.keyText = camera["key3"].asString();
    Client client(param, kTsAccessPointStream, "");
    client.startLive();
    ASSERT_TRUE(client.readFrames(10));
    // More than ten frames may have arrived, so both lists are cut to the first ten. Equal hashes
    // show that the pictures came through unchanged and in order.
    auto sent = ffmpegFrameHashes(makeVideoClip());
    auto received = ffmpegFrameHashes(client.save(RecordType::VideoFrame, ".h264"));
    sent.resize(10);
    received.resize(10);
    EXPECT_EQ(received, sent);

    // The camera moves first and the client is told afterwards. The second configuration shows
    // that the stream started again at the new address.
    standIn.control("lan-camera", json({{"address", "127.0.0.3"}}));
    const _APModeUpdateParam moved{"127.0.0.3", param.port};
    EXPECT_EQ(KX_player_update_apmode_param(client.handle(), &moved), 0);
    EXPECT_TRUE(client.readUntil([&] { return client.count(RecordType::VideoConfig) == 2; }));
    // A LAN session gets its address from the block and must not ask for a relay.
    EXPECT_TRUE(client.news().lookups.empty());

    // A certificate is no substitute for the key.
    param.servername = "127.0.0.1";
    // Dials the relay, whose certificate the authority file in this block would verify, yet the
    // session must still refuse it.
    param.port = standIn.control("relay")["port"].asInt();
    EXPECT_TRUE(Client(param, kTsAccessPointStream, "").waitForStatus(kStreamUntrustedPeer));
}

} // namespace
