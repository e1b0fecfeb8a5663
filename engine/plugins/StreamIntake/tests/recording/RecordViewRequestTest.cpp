// What the record-view source asks of a service, and what it makes of the answers.
#include "ScriptedServer.h"
#include "engine/plugins/StreamIntake/base/Factories.h"
#include "engine/plugins/StreamIntake/source/IBaseSource.h"
#include "engine/plugins/StreamIntake/tests/support/Playback.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

namespace intake::testing {
namespace {

using Answer = ScriptedServer::Answer;
using Queries = std::vector<std::string>;

// Record types for the hand-built answers. Most go to Stream::value with a single number, while
// kSpeed is passed to record(). RecordingParserTest.cpp keeps a list of its own, so the numbers
// found in both must stay equal.
enum { kStart = 6, kEnd = 7, kNextId = 9, kSession = 11, kSpeed = 12, kNextIndex = 14, kNextSection = 17 };

class RecordView : public ::testing::Test {
protected:
    /// Two seconds from `startMs`, which name their successor unless `nextId` is missing.
    static Stream segment(const Clip& clip, std::int64_t startMs, std::optional<std::int64_t> nextId) {
        Stream stream;
        stream.value(kStart, startMs).value(kEnd, startMs + 2000).value(kSession, 9);
        // A nonzero id names the next piece in section 3, 0 writes the same records with id and
        // section 0, and nullopt leaves them out. The numbers come back in the requests: 42 as
        // raw_id, 3 as section_id, 6 as gop_id, and the 9 above as session_id.
        if (nextId)
            stream.value(kNextSection, *nextId != 0 ? 3 : 0).value(kNextIndex, 6).value(kNextId, *nextId);
        // The pictures are stamped from 555 on, yet the tests expect a clock that starts at 0, so
        // a raw stamp that leaked through would show as a shift.
        return stream.configs(clip, true).play(clip, 555, true);
    }
    Answer answer(std::int64_t startMs, std::optional<std::int64_t> nextId) const {
        return ScriptedServer::ok(segment(clip, startMs, nextId).bytes);
    }

    const Clip clip = Clip::make();
    // Holds no media. It ends an open-ended timeline, and as the only answer it counts as an
    // error.
    const Answer timelineEnd = ScriptedServer::ok(Stream().value(kNextId, 0).bytes);
};

// A window goes on by the ids in each answer and stops at id 0. Equal start and end stand for an
// open end: the requests go on by time, from 3000 and 8000, where the segments before ended, until
// an answer brings no media. In the list the repeated range is asked for once, so three ranges
// make two requests.
TEST_F(RecordView, FollowsEachKindOfTimelineAsOneStream) {
    const struct {
        const char* kind;
        std::vector<QM2Setting> settings;
        std::vector<Answer> answers;
        Queries queries;
    } cases[] = {
        {"a window",
         {{QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{1000, 9000}}}, {QM2_CFG_SPLITTER_CLOUD_SECTION_ID, "s"}},
         {answer(1000, 42), answer(6000, 0)},
         {"&start_time=1000&end_time=9000&section_id=s", "&raw_id=42&section_id=3&end_time=9000&session_id=9"}},
        {"no end, precisely",
         {{QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{1000, 1000}}}, {QM2_CFG_SPLITTER_ENABLE_PRECISE_REQUEST, true}},
         {answer(1000, 42), answer(6000, 0), timelineEnd},
         {"&start_time=1000&max_gop_size=2", "&start_time=3000&section_id=3&raw_id=42&gop_id=6&max_gop_size=2",
          "&start_time=8000&gop_id=6&max_gop_size=2"}},
        {"a list",
         {{QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{1000, 3000}, {1000, 3000}, {6000, 8000}}}},
         {answer(1000, std::nullopt), answer(6000, std::nullopt)},
         {"&start_time=1000&end_time=3000", "&start_time=6000&end_time=8000"}},
    };
    // The second segment starts at 6000 on a timeline that starts at 1000, so its pictures begin
    // at 5000. The hole from 2000 to 5000 stays on the clock.
    Times expected = everyFrame(0, 50);
    std::ranges::copy(everyFrame(5000, 50), std::back_inserter(expected));

    for (const auto& [kind, settings, answers, queries] : cases) {
        SCOPED_TRACE(kind);
        ScriptedServer server(answers);
        Playback playback;
        // The settings go in before open(), because the first request is already built from them.
        for (const QM2Setting& setting : settings)
            playback.splitter.SetConfig(setting);
        ASSERT_EQ(playback.open("ipcamera://" + server.url()), QM2_OK);
        ASSERT_TRUE(playback.readToEnd());
        EXPECT_EQ(server.queries(), queries);
        EXPECT_EQ(timesOf(playback.video), expected);
        EXPECT_EQ(timesOf(playback.audio), expected);
    }
}

// The new range has to wait its turn. The first segment ran to 3000, so the request for 3000 still
// goes out, and only the one after it asks for 20000.
TEST_F(RecordView, PlaysARangeSetWhileAnOpenEndedTimelinePlaysAfterWhatTheStreamAnnounced) {
    ScriptedServer server({answer(1000, 0), answer(3000, std::nullopt), answer(20000, std::nullopt)});
    const auto source = CreateSource(SourceLog::kSilent, st_RecordView);
    source->SetGlobalConfig({});
    // With a driver that does nothing, the source moves only when the test calls RunStep, which
    // lets the test choose what happens between two steps.
    source->setDriver([] {});
    source->SetConfig({QM2_CFG_SPLITER_READ_IMMEDIATELY, true});
    source->SetConfig({QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{1000, 1000}}});
    ASSERT_EQ(source->Open("ipcamera://" + server.url()), QM2_ERR_ASYNC_PROC);
    Bytes room(1 << 20);
    std::size_t pictures = 0;
    // Takes one step and then reads every picture that is ready. True means that the source failed
    // or the pictures ended; a read that merely finds nothing yet gives false.
    const auto step = [&] {
        const auto outcome = source->RunStep();
        QM2FrameInfo frame;
        QM2Result read = QM2_OK;
        while ((read = source->ReadVideoFrame(room, frame)) == QM2_OK)
            ++pictures;
        return outcome == IBaseSource::Step::Failed || read == QM2_ERR_SPLITER_DATAEND;
    };
    ASSERT_TRUE(test::waitUntil([&] { return step() || pictures != 0; }));
    EXPECT_EQ(source->SetConfig({QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{20000, 20000}}}), QM2_OK);
    // Each piece names the next, so the requests go on.
    ASSERT_TRUE(test::waitUntil([&] { return step() || server.queries().size() >= 3; }));
    source->Close();
    const Queries queries = server.queries();
    // The new range is open-ended too, so a fourth request may already be out. Only the first
    // three are fixed, and the check keeps begin() + 3 within the list.
    ASSERT_GE(queries.size(), 3U);
    EXPECT_EQ(Queries(queries.begin(), queries.begin() + 3),
              (Queries{"&start_time=1000", "&start_time=3000", "&start_time=20000"}));
}

TEST_F(RecordView, AnnouncesANewSizeAndANewSpeed) {
    const Clip larger = Clip::make({.width = 640, .height = 360});
    ScriptedServer server(
        {answer(1000, 42), ScriptedServer::ok(segment(larger, 3000, 0).record(kSpeed, 0, 4, 0, 0).bytes)});
    Playback playback;
    playback.set(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{1000, 9000}});
    ASSERT_EQ(playback.open("ipcamera://" + server.url()), QM2_OK);
    ASSERT_TRUE(playback.readPictures(100));
    // Each event pairs a result with the number of pictures read before it. The change must be
    // reported once, exactly between the fifty small pictures and the fifty large ones.
    EXPECT_EQ(playback.events, (decltype(playback.events){{QM2_ERR_SPLITER_CODEINFO_CHANGED, 50}}));
    EXPECT_EQ(playback.videoInfo().dwPicWidth, 640U);

    Bytes room(1000);
    QM2FrameInfo frame;
    // The speed arrives among the sound as a result code, with the 4 from the record in
    // dwTimeSpan. The splitter is read directly because Playback::readAudio drops such results
    // without keeping them.
    ASSERT_TRUE(test::waitUntil(
        [&] { return playback.splitter.ReadAudioFrame(room, frame) == QM2_ERR_SPLITER_TIMELINE_SPEED_CHANGED; }));
    EXPECT_EQ(frame.dwTimeSpan, 4U);
}

TEST_F(RecordView, DoesNotTakeTheEndOfASegmentForTheEndOfTheWindow) {
    ScriptedServer server({answer(1000, 42), answer(3000, 0)});
    std::size_t pictures = 0;
    std::optional<std::size_t> nearEndAt;
    const auto source = CreateSource(SourceLog::kSilent, st_RecordView);
    // value_or keeps the count from the first message and ignores later ones. The code of the
    // message is not looked at.
    source->SetGlobalConfig(
        {.messageCallback = [&](const QM2SpliterMessage&) { nearEndAt = nearEndAt.value_or(pictures); }});
    source->setDriver([] {});
    source->SetConfig({QM2_CFG_SPLITER_READ_IMMEDIATELY, true});
    source->SetConfig({QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{1000, 9000}}});
    ASSERT_EQ(source->Open("ipcamera://" + server.url()), QM2_ERR_ASYNC_PROC);

    // A reader that keeps up with every step leaves the buffer as empty between two segments as at the end.
    Bytes room(1 << 20);
    QM2FrameInfo frame;
    EXPECT_TRUE(test::waitUntil([&] {
        const auto step = source->RunStep();
        while (source->ReadVideoFrame(room, frame) == QM2_OK)
            ++pictures;
        return nearEndAt || step == IBaseSource::Step::Failed;
    }));
    // Two segments of fifty pictures. A message sent in the pause between them would have recorded
    // 50.
    EXPECT_EQ(nearEndAt, 100U);
    source->Close();
}

TEST_F(RecordView, SeeksPastARequestThatStalls) {
    ScriptedServer server({answer(1000, 42), {"", true}, answer(20000, 43), {"", true}, answer(50000, 0)});
    Playback playback;
    // Long enough that the two silent answers cannot run into the timeout; only the seeks may get
    // past them.
    playback.set(QM2_CFG_SPLITER_RECV_TIMEOUT, 3'600'000);
    playback.set(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{1000, 90000}});
    ASSERT_EQ(playback.open("ipcamera://" + server.url()), QM2_OK);
    ASSERT_TRUE(playback.readPictures(1));

    // Along the same timeline the clock stays; a new timeline starts it afresh.
    ASSERT_TRUE(test::waitUntil([&] { return server.requests().size() == 2; }));
    // The wait above makes sure that the silent request is under way before the seek. The position
    // counts from the start of the timeline, so 1000 + 19500 gives start_time=20500.
    ASSERT_EQ(playback.seek(19500), QM2_ERR_ASYNC_PROC);
    ASSERT_TRUE(playback.readPictures(2));
    ASSERT_TRUE(test::waitUntil([&] { return server.requests().size() == 4; }));
    playback.set(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{50300, 60000}});
    playback.set(QM2_CFG_PLAYER_MODE, {QM2_PLAYER_MODE_FORWARD, 8});
    ASSERT_EQ(playback.seek(0), QM2_ERR_ASYNC_PROC);
    ASSERT_TRUE(playback.readPictures(3));

    // The answer to the first seek starts at 20000, ahead of the 20500 asked for, and shows as
    // 20000 - 1000 = 19000. On the new timeline the segment starts at 50000 instead of 50300: the
    // clock begins at 0 and the difference of -300 is reported apart.
    EXPECT_EQ(timesOf(playback.video), (Times{0, 19000, 0}));
    EXPECT_EQ(playback.get(QM2_CFG_SPLITTER_TIMELINE_STARTTIME_DIFF), -300);
    // Requests 1 and 3 are the silent ones, so the seeks are found at 2 and 4.
    EXPECT_EQ(server.queries().at(2), "&start_time=20500&end_time=90000");
    EXPECT_EQ(server.queries().at(4), "&start_time=50300&end_time=60000&mode=2");
}

TEST_F(RecordView, NeverTakesAFailureForTheEnd) {
    Answer cut = answer(3000, 43);
    // The head still promises the full length, so the connection closes in the middle of the body.
    // A good third answer is scripted behind it: a source that skipped the damage would reach the
    // end and fail the test.
    cut.text.resize(cut.text.size() / 2);
    const Answer notFound{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"};
    const struct {
        const char* what;
        std::vector<Answer> answers;
        QM2Result error;
    } cases[] = {
        {"nothing recorded", {timelineEnd}, QM2_ERR_IPCAMERA_TIMELINE_END},
        {"an empty body", {ScriptedServer::ok({})}, QM2_ERR_STREAMING_N_TIMEOUT},
        {"a missing segment", {answer(1000, 42), notFound}, QM2_ERR_HTTP_NETWORK},
        {"a cut segment with a successor", {answer(1000, 42), cut, answer(5000, 0)}, QM2_ERR_HTTP_NETWORK},
        {"a spoilt record", {ScriptedServer::ok(segment(clip, 1000, 0).mark(99).bytes)}, QM2_ERR_IPCAMERA_DATA_FORMAT},
    };
    for (const auto& [what, answers, error] : cases) {
        ScriptedServer server(answers);
        Playback playback;
        playback.set(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{1000, 9000}});
        // The result is not checked here, since some cases may fail on opening and others only
        // while reading. The error is compared afterwards.
        playback.open("ipcamera://" + server.url());
        EXPECT_FALSE(playback.readToEnd()) << what;
        EXPECT_EQ(playback.error(), error) << what;
    }

    // The head arrives and the body never does, so only the receive timeout can end the wait. The
    // 50 below replaces the 60000 that Playback sets.
    ScriptedServer stalling({{"HTTP/1.1 200 OK\r\n\r\n", true}});
    Playback impatient;
    impatient.set(QM2_CFG_SPLITER_RECV_TIMEOUT, 50);
    EXPECT_EQ(impatient.open("ipcamera://" + stalling.url()), QM2_ERR_HTTP_NETWORK);
    EXPECT_EQ(Playback().open("ipcamera://" + stalling.url() + "&&start=5&&end=5"), QM2_ERR_INVALID_PARAM);
}

TEST_F(RecordView, RetriesInAChainWithAPauseInBetween) {
    const Answer busy{"HTTP/1.1 503 Busy\r\nContent-Length: 0\r\n\r\n"};
    ScriptedServer server({busy, busy, answer(1000, std::nullopt)});
    const auto source = CreateSource(SourceLog::kSilent, st_RecordView); // On a thread of its own.
    // Clip info can come only from the third answer, after two refusals. The 900 ms below show
    // that the retries are not sent back to back.
    source->joinChain();
    const auto began = std::chrono::steady_clock::now();
    ASSERT_EQ(source->Open("ipcamera://" + server.url()), QM2_ERR_ASYNC_PROC);

    QM2ClipInfo info;
    EXPECT_TRUE(test::waitUntil([&] { return source->GetClipInfo(info) == QM2_OK; }));
    EXPECT_GT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(900));
    source->Close();
}

TEST_F(RecordView, KeepsTheKeyToItselfAndGoesOnWithTheUrlItIsGiven) {
    ScriptedServer server({answer(0, std::nullopt), answer(0, std::nullopt)});
    Playback playback;
    playback.set(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{1000, 3000}});
    ASSERT_EQ(playback.open("drmipcamera://" + server.url() + ";key=\1;rest"), QM2_OK);
    // This message is the cue to supply what follows. The next range and its URL are set while the
    // current piece is still being played.
    ASSERT_TRUE(playback.awaitMessage(QM2_MESSAGE_TIMELINE_NEAR_END));
    playback.set(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{3000, 5000}});
    playback.set(QM2_CFG_SPLITTER_UPDATE_TIMELINE_URL, "drmipcamera://" + server.url() + "&b;key=\1");
    ASSERT_TRUE(test::waitUntil([&] { return server.requests().size() == 2; }));

    ASSERT_TRUE(playback.readToEnd());
    // The key is cut out of the URL and the rest is sent as it stands. No start_time or end_time
    // is added, although a timeline is set.
    EXPECT_EQ(server.queries(), (Queries{";rest", "&b"}));
    // Both answers state a start of 0, yet the second piece must continue at 2000 without a break.
    EXPECT_EQ(timesOf(playback.video), everyFrame(0, 100));
}

TEST_F(RecordView, AsksForTheNextProtectedPieceOnlyOnceTheCurrentOneIsIn) {
    const std::string body(zr::asText(segment(clip, 0, std::nullopt).bytes));
    // The head promises the whole body but only three quarters are sent, so the piece can never be
    // complete, while there is still enough to read ten pictures.
    ScriptedServer server({{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                                body.substr(0, body.size() * 3 / 4),
                            true}});
    Playback playback;
    playback.set(QM2_CFG_SPLITER_RECV_TIMEOUT, 3'600'000);
    playback.set(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{1000, 3000}});
    ASSERT_EQ(playback.open("drmipcamera://" + server.url() + ";key=\1"), QM2_OK);
    ASSERT_TRUE(playback.readPictures(10));
    EXPECT_EQ(playback.messageCount(QM2_MESSAGE_TIMELINE_NEAR_END), 0U) << "a quarter of the piece is still to come";
    playback.splitter.Close();
}

} // namespace
} // namespace intake::testing
