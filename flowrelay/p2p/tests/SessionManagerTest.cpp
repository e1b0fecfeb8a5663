#include "flowrelay/p2p/tunnel/signal/SessionManager.h"
#include "base/Json.h"
#include "flowrelay/p2p/base/Thread.h"
#include "flowrelay/p2p/tests/support/LogCapture.h"
#include "flowrelay/p2p/tests/support/OnThread.h"
#include "flowrelay/p2p/tunnel/signal/Session.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace TRBP2P;

namespace test {
namespace {

// The signalling layer without transports: no message here gets as far as an accept.
class Signalling : public sessionClient, public evtlink::hasSlots {
public:
    Signalling() : manager(nullptr, &thread, &thread, this) {
        thread.start();
        manager.signalOutgoing.connect(this, &Signalling::onOutgoing);
    }
    ~Signalling() override {
        disconnectAll();
        run([&] {
            for (session* each : made) {
                manager.eraseSession(each->transactionId());
                delete each;
            }
        });
    }

    void onCreateChannel(session* each, bool) override {
        made.push_back(each);
        each->signalConnectionState.connect(this, [this](channelSession*, int state) { connection = state; });
    }
    void onDestroyChannel(session*) override {}

    void onOutgoing(std::uint8_t, const std::string&, const std::string&, const Json::Value& message) {
        std::lock_guard lock(mutex);
        outgoing.push_back(message);
    }

    void run(const std::function<void()>& work) { onThread(thread, work); }
    void receive(const std::string& text) {
        run([&] { manager.onIncomingMessage(zr::parseJson(text)); });
    }

    TRBBase::thread thread;
    sessionManager manager;
    std::vector<session*> made; // the signalling thread only
    std::atomic<int> connection{-1};
    std::mutex mutex;
    std::vector<Json::Value> outgoing;
};

const std::string kRequest =
    R"({"type": 1, "srcId": "camera", "dstId": "client", "transId": "t1", "timeout": 15000, "chanEncryKey": "k"})";

TEST(SessionManager, AnswersAnAcceptForAnUnknownTransactionOnce) {
    Signalling signalling;
    signalling.receive(R"({"type": 2, "srcId": "camera", "dstId": "client", "transId": "nobody"})");
    std::lock_guard lock(signalling.mutex);
    ASSERT_EQ(signalling.outgoing.size(), 1u);
    const Json::Value& reply = signalling.outgoing.front();
    EXPECT_EQ(reply["type"].asInt(), 3);
    EXPECT_EQ(reply["srcId"].asString(), "client");
    EXPECT_EQ(reply["dstId"].asString(), "camera");
    EXPECT_EQ(reply["error"].asString(), "p2p signal message error");
}

TEST(SessionManager, DropsMessagesWithoutTheirIds) {
    LogCapture log;
    Signalling signalling;
    signalling.receive(R"({"type": 1, "srcId": "", "dstId": "client", "transId": "t1"})");
    EXPECT_TRUE(log.contains("incoming message illegality!!"));
    signalling.run([&] { EXPECT_TRUE(signalling.made.empty()); });
}

TEST(SessionManager, GivesARepeatedRequestToItsSessionWhichFails) {
    LogCapture log;
    Signalling signalling;
    signalling.receive(kRequest);
    signalling.receive(kRequest);
    signalling.run([&] {
        ASSERT_EQ(signalling.made.size(), 1u);
        EXPECT_EQ(signalling.made.front()->signallingState(), channelSession::stateRequestReceived);
        EXPECT_EQ(signalling.made.front()->peerId(), "camera");
    });
    EXPECT_TRUE(log.contains("p2p channel[t1] not allowed in current state(2)"));
    EXPECT_TRUE(waitUntil([&] { return signalling.connection == channelSession::connectionFailed; }));
    // The key in the request reached the log masked.
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find(R"("chanEncryKey" : "k")"), std::string::npos) << line;
}

TEST(SessionManager, CachesTenCandidateMessagesBeforeTheAccept) {
    LogCapture log;
    Signalling signalling;
    signalling.receive(kRequest);
    const std::string candidate = R"({"type": 4, "srcId": "camera", "dstId": "client", "transId": "t1",
        "candidates": [{"address": "192.0.2.9", "port": 4000, "protocol": "udp", "username": "abc"}]})";
    for (int i = 0; i < 11; ++i)
        signalling.receive(candidate);
    EXPECT_EQ(log.count("max cache 10 candidates"), 1u);
    EXPECT_EQ(log.count("handler candidates,but not receive accept message"), 11u);
}

TEST(SessionManager, FailsTheConnectionOnAnUnknownOrErrorMessage) {
    struct Case {
        const char* message;
        const char* logged;
    };
    const Case cases[] = {
        {R"({"type": 9, "srcId": "camera", "dstId": "client", "transId": "t1"})", "receive unknow msg"},
        {R"({"srcId": "camera", "dstId": "client", "transId": "t1", "failflag": "0"})", "receive unknow msg"},
        {R"({"srcId": "camera", "dstId": "client", "transId": "t1", "failflag": "2", "failmsg": "offline"})",
         "receive error msg,reason: offline"},
    };
    for (const Case& each : cases) {
        LogCapture log;
        Signalling signalling;
        signalling.receive(kRequest);
        signalling.receive(each.message);
        EXPECT_TRUE(log.contains(each.logged)) << each.message;
        EXPECT_TRUE(waitUntil([&] { return signalling.connection == channelSession::connectionFailed; }));
        signalling.run([&] { EXPECT_EQ(signalling.made.front()->signallingState(), session::stateTerminatedByPeer); });
    }
}

TEST(SessionManager, RejectsWithoutAReasonAsUnknown) {
    LogCapture log;
    Signalling signalling;
    signalling.receive(kRequest);
    signalling.run([&] { EXPECT_TRUE(signalling.made.front()->reject("")); });
    EXPECT_TRUE(log.contains("send reject msg,reason:unknow"));
    std::lock_guard lock(signalling.mutex);
    ASSERT_EQ(signalling.outgoing.size(), 1u);
    EXPECT_EQ(signalling.outgoing.front()["type"].asInt(), 3);
    EXPECT_FALSE(signalling.outgoing.front().isMember("reason"));
}

TEST(SessionManager, DropsAMessageWithAMemberOfTheWrongTypeWhole) {
    // Members of a wrong type; most of these once ended the signalling thread with an exception.
    const char* const cases[] = {
        R"({"type": 1, "srcId": ["camera"], "dstId": "client", "transId": "t9"})",
        R"({"type": 1, "srcId": "camera", "dstId": "client", "transId": "t9", "timeout": 1e20})",
        R"({"type": 1, "srcId": "camera", "dstId": "client", "transId": "t9", "chanEncryKey": {"k": 1}})",
        R"({"type": "1", "srcId": "camera", "dstId": "client", "transId": "t9"})",
        R"({"type": 3, "srcId": "camera", "dstId": "client", "transId": "mine", "reason": [1]})",
        R"({"srcId": "camera", "dstId": "client", "transId": "mine", "failflag": "2", "failmsg": {"a": 1}})",
        R"({"srcId": "camera", "dstId": "client", "transId": "mine", "failflag": ["2"]})",
        R"({"type": 4, "srcId": "camera", "dstId": "client", "transId": "mine", "candidates": {"a": {}}})",
    };
    for (const char* message : cases) {
        LogCapture log;
        Signalling signalling;
        session* mine = nullptr;
        signalling.run([&] {
            mine = signalling.manager.createSession("client", "mine", 15000);
            mine->initiate("camera", "");
        });
        signalling.receive(message);
        EXPECT_TRUE(log.contains("incoming message malformed: ")) << message;
        signalling.run([&] {
            EXPECT_EQ(signalling.made.size(), 1u) << message;
            EXPECT_EQ(mine->signallingState(), session::stateRequestSent) << message;
        });
    }
}

} // namespace
} // namespace test
