// Queries, messages, talk and pushes over the relay.
#include "Client.h"
#include "adapters/voicetap/VoiceTap.h"
#include "base/Bytes.h"
#include "base/Files.h"
#include "base/Json.h"
#include "tests/support/Environment.h"
#include "tests/support/Media.h"

#include <gtest/gtest.h>

#include <future>
#include <set>

using namespace test;
using namespace TRB;

namespace {

constexpr int kLongWaitMs = 60'000;
const std::string kCamera = demo::cameraId(1);

class Messages : public testing::Test {
protected:
    Client service() { return {serviceParam(m_standIn), kTsWebSocketSession, lookupAnswer(assignment(m_standIn))}; }

    static int command(const Client& client, int request, int subRequest, MessageRoute route,
                       int waitMs = kLongWaitMs) {
        const Json::Value content =
            json({{"request", request}, {"subRequest", subRequest}, {"requestParams", json({{"value", 1}})}});
        return KX_player_send_xmpprelaymsg(client.handle(), kCamera.c_str(),
                                           zr::toCompactJson(json({{"msgContent", content}})).c_str(), true, waitMs,
                                           true, 4711, 0, false, 0, nullptr, nullptr, route);
    }

    /// The text inside the client's message number `index`, once that has come.
    static Json::Value inner(const Client& client, std::size_t index) {
        EXPECT_TRUE(waitUntil([&] { return client.news().messages.size() > index; }));
        return zr::parseJson(client.news().messages.at(index)["relayxmppmsg"].asString());
    }

    const StandIn m_standIn;
};

TEST_F(Messages, TimelineJoinsItsPagesNewestFirst) {
    const Json::Value known = m_standIn.control("timeline", json({{"id", kCamera}}));
    const Client client(m_standIn, kCamera);
    const _TCP_INTIMELINEPARAM range{1, std::int64_t(std::time(nullptr)) * 1000, 25};
    _TCP_OUTTIMELINEPARAM timeline;
    ASSERT_EQ(KX_player_get_timeline_section_list(client.handle(), &range, &timeline, "", kLongWaitMs), 0);

    const auto expectReversed = [](const auto& items, const Json::Value& spans) {
        ASSERT_EQ(items.size(), spans.size());
        for (unsigned i = 0; i < spans.size(); ++i)
            EXPECT_EQ(items[i].startTime, spans[spans.size() - 1 - i][0].asInt64());
    };
    expectReversed(timeline.sections, known["sections"]);
    expectReversed(timeline.events, known["events"]);
    EXPECT_EQ(timeline.sections.back().endTime, known["sections"][0][1].asInt64());
    EXPECT_TRUE(std::set<std::string>({"1", "2", "3"}).contains(timeline.events.front().type));
    EXPECT_GT(m_standIn.requests("camera/timeline").size(), 2U);
    EXPECT_EQ(KX_player_release_timeline_list(&timeline), 1);
    EXPECT_TRUE(timeline.sections.empty());
}

TEST_F(Messages, FormattingFreesTheCardAndAbsenceIsReported) {
    const Client client(m_standIn, kCamera);
    SDCardInfo_t used, formatted;
    ASSERT_EQ(KX_player_query_sdcard_info(client.handle(), &used, nullptr), 0);
    EXPECT_EQ(command(client, 1793, 87, MessageRoute::SameAsStream), 0);
    EXPECT_EQ(inner(client, 0)["msgContent"]["response"], 0);
    ASSERT_EQ(KX_player_query_sdcard_info(client.handle(), &formatted, nullptr), 0);
    EXPECT_GT(formatted.freeBytes, used.freeBytes);
    EXPECT_GE(formatted.totalBytes, formatted.freeBytes);

    EXPECT_EQ(KX_player_query_sdcard_info(Client(m_standIn, demo::kFixedCamera).handle(), &used, nullptr), -39);
    EXPECT_EQ(KX_player_query_sdcard_info(Client(m_standIn, demo::kOfflineCamera).handle(), &used, nullptr),
              kStreamCameraOffline);
}

TEST_F(Messages, ThumbnailIsAPictureAndIsKept) {
    const Client client(m_standIn, kCamera);
    for (int round = 0; round < 2; ++round) {
        unsigned char* image = nullptr;
        int length = 0;
        ASSERT_EQ(KX_player_ts_get_thumbnail(client.handle(), &image, &length, {}, nullptr, nullptr, kLongWaitMs), 0);
        const auto file = scratchFile(".jpg");
        zr::writeFile(file, zr::asText({image, std::size_t(length)}));
        EXPECT_EQ(ffprobe(file, "stream=codec_name,width"), (std::vector<std::string>{"mjpeg", "640"}));
        KX_player_ts_release_thumbnail(kNoHandle, &image);
        EXPECT_EQ(image, nullptr);
    }
    EXPECT_EQ(m_standIn.requests("camera/thumbnail").size(), 1U);
}

TEST_F(Messages, AnUnansweredQueryTimesOutIsRepeatedOrIsStopped) {
    const auto stall = [&](bool stalled) {
        m_standIn.control("camera", json({{"id", kCamera}, {"stalled", stalled}}));
    };
    const auto asked = [&](unsigned times) {
        return waitUntil([&] { return m_standIn.requests("camera/timeline").size() == times; });
    };
    const Client client(m_standIn, kCamera);
    const auto query = [&](int timeoutMs) {
        const _TCP_INTIMELINEPARAM range{1, 2, 500};
        _TCP_OUTTIMELINEPARAM timeline;
        return KX_player_get_timeline_section_list(client.handle(), &range, &timeline, "", timeoutMs);
    };

    stall(true);
    auto repeated = std::async(std::launch::async, query, kLongWaitMs);
    ASSERT_TRUE(asked(1));
    EXPECT_EQ(query(kLongWaitMs), -45);
    stall(false);
    m_standIn.control("relay", json({{"restart", true}}));
    EXPECT_EQ(repeated.get(), 0);

    stall(true);
    auto stopped = std::async(std::launch::async, query, kLongWaitMs);
    ASSERT_TRUE(asked(3));
    KX_player_ts_destroy(client.handle());
    EXPECT_EQ(stopped.get(), -47);

    const Client other(m_standIn, kCamera);
    const _TCP_INTIMELINEPARAM range;
    _TCP_OUTTIMELINEPARAM timeline;
    EXPECT_EQ(KX_player_get_timeline_section_list(other.handle(), &range, &timeline, "", 50), -34);
}

TEST_F(Messages, AreHeldUntilTheLinkIsUpAndAnswered) {
    m_standIn.control("relay", json({{"down", true}}));
    const Client client = service();
    EXPECT_EQ(KX_player_send_app_message(client.handle(), R"({"live_gb28181": "x"})", 1, nullptr), 1);
    m_standIn.control("relay", json({{"down", false}}));
    EXPECT_EQ(command(client, 1792, 16, MessageRoute::Relay), 0);

    const Json::Value content = inner(client, 0)["msgContent"];
    EXPECT_EQ(content["responseSubRequest"], 16);
    EXPECT_EQ(content["responseParams"][0]["bConnected"], 1);
    EXPECT_EQ(client.news().messages[0]["deviceid"], kCamera);
    EXPECT_EQ(client.news().messages[0]["cmdid"], 4711);
    EXPECT_EQ(m_standIn.requests("relay/app-message")[0]["json"]["live_gb28181"], "x");

    EXPECT_EQ(command(client, 1792, 16, MessageRoute::P2P), -1);
    EXPECT_EQ(KX_player_send_app_message(client.handle(), "", 0, nullptr), 1);
    EXPECT_EQ(KX_player_send_xmpprelaymsg(client.handle(), "id", "an answer without a command id", false, 0, false, 0,
                                          0, false, 0, nullptr, nullptr, MessageRoute::Relay),
              1);
}

TEST_F(Messages, PushesComeInOrderWithFreshIds) {
    static std::atomic_int typed;
    const Client client = service();
    KX_player_set_common_callback(
        client.handle(), [](char*, void*) { ++typed; }, 9);
    ASSERT_TRUE(client.waitForStatus(kStreamOk));

    m_standIn.control("push", json({{"text", "for the other callback"}, {"type", 9}}));
    for (int repeat = 0; repeat < 2; ++repeat)
        m_standIn.control("alarm", json({{"id", kCamera}, {"type", 2}, {"time", 1234}}));
    m_standIn.control("device",
                      json({{"id", kCamera}, {"online", false}, {"settings", json({{"status", "OffByManual"}})}}));
    m_standIn.control("kick-out", json({{"code", "K2"}}));

    EXPECT_EQ(inner(client, 0)["eventType"], 2);
    EXPECT_EQ(inner(client, 1)["startTime"], 1234);
    EXPECT_EQ(inner(client, 2), json({{"action", "offline"}, {"deviceid", kCamera}}));
    EXPECT_EQ(inner(client, 3)["eventType"], 303);
    EXPECT_EQ(inner(client, 4)["code"], "K2");
    EXPECT_NE(client.news().messages[0]["cmdid"], client.news().messages[1]["cmdid"]);
    EXPECT_EQ(typed, 1);
}

TEST_F(Messages, TalkReachesTheCameraOnlyWhileAttached) {
    struct Microphone : AudioBuffer {
        TalkFormat format() const override { return {'711a', 8000}; }
        void setRecordCallback(RecordCallback callback) override { record = std::move(callback); }
        void say(std::string_view bytes) { record(zr::asBytes(bytes), 0); }
        RecordCallback record;
    } microphone;
    const auto heard = [&] { return m_standIn.control("talk", json({{"id", kCamera}})); };
    {
        const Client client(m_standIn, kCamera);
        ASSERT_TRUE(client.waitForStatus(kStreamOk));
        EXPECT_EQ(KX_player_add_audiobuffer(client.handle(), &microphone), 1);
        microphone.say("\x01\x02");
        microphone.say("\x03");
        ASSERT_TRUE(waitUntil([&] { return heard()["hex"] == "010203"; }));
        EXPECT_EQ(heard(), json({{"active", true}, {"codec", "711a"}, {"sampleRate", 8000}, {"hex", "010203"}}));

        KX_player_remove_audiobuffer(client.handle());
        microphone.say("\x04");
        ASSERT_TRUE(waitUntil([&] { return heard()["active"] == false; }));
        KX_player_add_audiobuffer(client.handle(), &microphone);
        microphone.say("\x05");
        EXPECT_TRUE(waitUntil([&] { return heard()["hex"] == "01020305"; }));
    }
    microphone.say("the handle is gone");
}

} // namespace
