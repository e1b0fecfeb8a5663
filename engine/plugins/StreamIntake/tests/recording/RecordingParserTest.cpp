/*
 * Feeds hand-built streams straight into the parsers for recordings, with no server or source in
 * between, and checks the times, bytes and results that come out. A test describes a recording
 * with Stream, hands it to a ParserRun that holds the parser and its context, and looks at the
 * frames gathered in run.video and run.audio. Feeding a run again continues with the same parser,
 * so the order of the feeds matters. The key frame table and the descramblers are called directly.
 * Card recordings are packed by cardPackets, and the last test puts damaged bodies through four
 * types of parser.
 */
#include "base/ByteWriter.h"
#include "engine/plugins/StreamIntake/base/Factories.h"
#include "engine/plugins/StreamIntake/parser/cloud/CPushDRMRecordViewParser.h"
#include "engine/plugins/StreamIntake/parser/live/CPushSDCardDataParser.h"
#include "engine/plugins/StreamIntake/tests/support/Streams.h"

#include <numeric>
#include <sstream>

#include <gtest/gtest.h>

namespace intake::testing {
namespace {

// Record types for Stream::value and record(). The B frame test below writes a bare 6 because its
// local kStart, which is a time, hides the one here.
enum { kStart = 6, kEnd = 7, kNextId = 9, kCurrentId = 10, kSpeed = 12 };
// Too large for 32 bits, so the small frame times expected below can only be differences from it.
constexpr std::int64_t kNoon = 1'700'000'000'000;

class RecordingParser : public ::testing::Test {
protected:
    const Clip clip = Clip::make();
    // Decodes without any other picture, so a stream can be built from it alone.
    const Clip::Picture& key = clip.pictures[0];
};

// Key frames lie at 0, 4000 and so on to 24000. For 10000 to 20000 the start moves up to 12000 and
// the end back to 16000, and these two entries stay; the one at 20000 does not. An end beyond the
// last entry, 90000, is left alone. Between two key frames both bounds land on 12000 and nothing
// is kept, and a window past the last one stays as it was, with no entries.
TEST(KeyFrameTable, NarrowsToAWindow) {
    const struct {
        std::uint32_t start, end, newStart, newEnd;
        std::size_t kept;
    } cases[] = {{10000, 20000, 12000, 16000, 2},
                 {10000, 90000, 12000, 90000, 4},
                 {9000, 11000, 12000, 12000, 0},
                 {30000, 40000, 30000, 40000, 0}};
    // Taken by copy, because narrow() writes the new bounds into start and end.
    for (auto [start, end, newStart, newEnd, kept] : cases) {
        KeyFrameTable table;
        for (const std::uint32_t timeMs : everyFrame(0, 7, 4000))
            table.entries.push_back({0, timeMs});
        table.narrow(start, end);
        EXPECT_EQ(std::tuple(start, end, table.durationMs, table.entries.size()),
                  std::tuple(newStart, newEnd, newEnd - newStart, kept));
    }
}

TEST_F(RecordingParser, SkipsTheBFramesThatLostTheirReferencesUnlessTheSegmentBeforeHoldsThem) {
    const Clip reordered = Clip::make({.bFrames = 2});
    const auto& pictures = reordered.pictures;
    constexpr std::int64_t kStart = 1'700'000'040'000;
    // Where the segment before ended: none, just there, or before a gap.
    for (const auto& [followsEnd, kept] :
         {std::pair(std::int64_t{0}, Times{0, 2, 3}), std::pair(kStart, Times{0, 1, 2, 3}),
          std::pair(kStart - 5000, Times{0, 2, 3})}) {
        SCOPED_TRACE(followsEnd);
        ParserRun run(CreateParser(ParserType::RecordView), {.followsEndMs = followsEnd});
        // In the order of decoding the clip begins I P B.
        ASSERT_EQ(run.feed(Stream()
                               .value(6, kStart)
                               .configs(reordered, true)
                               .picture(pictures[0], 0)
                               .picture(pictures[2], 1)
                               .picture(pictures[1], 2)
                               .picture(pictures[2], 3)),
                  QM2_OK);
        EXPECT_EQ(timesOf(run.video), kept);
    }
}

TEST_F(RecordingParser, DumpsTheParameterSetsAndOnlyThePicturesThatItDelivers) {
    const Clip reordered = Clip::make({.bFrames = 2});
    const auto& pictures = reordered.pictures; // I P B in the order of decoding
    for (const ParserType type : {ParserType::RecordView, ParserType::DrmRecordView}) {
        SCOPED_TRACE(static_cast<int>(type));
        // Declared ahead of the run, which is given its address, so that it outlives the parser.
        std::ostringstream dumped;
        ParserRun run(CreateParser(type), {.dumpFile = &dumped});
        // A picture ahead of the first key frame and a B frame that lost its reference are passed over.
        ASSERT_EQ(run.feed(Stream()
                               .configs(reordered, true)
                               .picture(pictures[2], 0)
                               .picture(pictures[1], 40)
                               .picture(pictures[0], 80)
                               .picture(pictures[1], 120)),
                  QM2_OK);
        ASSERT_EQ(timesOf(run.video), (Times{0, 40})) << "the clock starts at the key frame";
        // The parameter sets come once, then the delivered pictures back to back. Of the four
        // pictures fed, those at 80 and 120 come out, and the two before them must leave no bytes
        // in the dump.
        Bytes expected = reordered.parameterSets;
        for (const Frame& picture : run.video)
            expected.insert(expected.end(), picture.data.begin(), picture.data.end());
        EXPECT_EQ(dumped.str(), std::string(expected.begin(), expected.end()));
    }
}

TEST_F(RecordingParser, TurnsAStaticSoundTagIntoSilenceOfItsOwnLength) {
    ParserRun run(CreateParser(ParserType::RecordView));
    ASSERT_EQ(
        run.feed(Stream().configs(clip, true).record(1, 3, 320, 0, 0).record(1, 3, -5, 40, 0).record(1, 3, 160, 80, 0)),
        QM2_OK);
    // The third number of each record is the length of the silence in bytes. The record with -5 is
    // passed over without an error, so nothing comes out at 40.
    ASSERT_EQ(timesOf(run.audio), (Times{0, 80}));
    EXPECT_EQ(run.audio[1].data, Bytes(160, 0xD5));
}

TEST_F(RecordingParser, ClosesTheHolesOfARecordingWithoutAnAudioTrack) {
    ParserRun run(CreateParser(ParserType::DrmRecordView));
    ASSERT_EQ(
        run.feed(
            Stream().configs(clip, false).picture(key, 0).picture(key, 3000).picture(key, 9000).picture(key, 9040)),
        QM2_OK);
    // The step of 3000 stays, but the one of 6000 is taken out: 9000 comes out as 3000, and the
    // picture after it moves by the same amount, from 9040 to 3040. The last picture's spanMs
    // carries the 6000 that were removed.
    EXPECT_EQ(timesOf(run.video), (Times{0, 3000, 3000, 3040}));
    EXPECT_EQ(run.video.back().spanMs, 6000U);
}

TEST_F(RecordingParser, PlaysOnlyTheGivenRangesOfAProtectedRecordingEachFromAKeyFrame) {
    // The first range spans the whole and is not itself played, or all 4000 ms would come out. The
    // range up to 100 gives 0, 40 and 80. The one from 1900 has to wait for the key frame at 2000
    // and ends before 2050, which leaves 2000 and 2040.
    ParserRun run(CreateParser(ParserType::DrmRecordView),
                  {.firstOfTimeline = true,
                   .ranges = {{kNoon, kNoon + 4000}, {kNoon, kNoon + 100}, {kNoon + 1900, kNoon + 2050}}});
    ASSERT_EQ(run.feed(Stream().configs(clip, true).sound(0).play(clip, 0, true, 100)), QM2_OK);
    EXPECT_EQ(timesOf(run.video), (Times{0, 40, 80, 2000, 2040}));
    // The extra sound at 0, fed ahead of the first picture, must not appear as a second entry.
    EXPECT_EQ(timesOf(run.audio), timesOf(run.video));
}

TEST_F(RecordingParser, CompletesALargeRecordAtTheEndOfItsSmallBuffer) {
    Clip::Picture large = key;
    large.data.resize(600'000);
    // In pieces of 70,001 bytes a picture of 600,000 is spread over about nine feeds, and the odd
    // size moves the borders to another place in each record.
    ParserRun run(CreateParser(ParserType::DrmRecordView));
    ASSERT_EQ(
        run.feed(Stream().configs(clip, true).picture(large, 0).picture(large, 40).picture(large, 80).bytes, 70'001),
        QM2_OK);
    EXPECT_EQ(run.video.size(), 3U);
    // A payload of 1 << 20 bytes is refused as a format error, not waited for, so the limit lies
    // somewhere above 600,000.
    large.data.resize(1 << 20);
    EXPECT_EQ(run.feed(Stream().picture(large, 120)), QM2_ERR_IPCAMERA_DATA_FORMAT);
}

TEST(Descramblers, ChangeExactlyTheStatedBytes) {
    Bytes counting(200);
    std::iota(counting.begin(), counting.end(), 1);

    Bytes card = counting, expected = counting;
    // In each whole block of 64 bytes, one byte is XORed with the byte before it. The key's
    // characters take turns: block 0 changes byte 1, block 1 changes 64 + 3 = 67, and block 2 is
    // back at the first character with 128 + 1 = 129. The last eight of the 200 bytes fill no
    // block and stay as they are.
    descrambleCardPayload(card, "@C"); // 64 works on byte 1, 67 on byte 3.
    expected[1] = 2 ^ 1;
    expected[67] = 68 ^ 67;
    expected[129] = 130 ^ 129;
    EXPECT_EQ(card, expected);

    // Each byte's value is its position counted from 1, so the table shows the moves directly. The
    // first key exchanges bytes 2 and 3 as well as 5 and 6, the second only 3 and 4. The last two
    // keys leave the seven bytes unchanged.
    const std::pair<std::string, Bytes> cases[] = {{"\2\3", {1, 3, 2, 4, 6, 5, 7}},
                                                   {"\3\1\2", {1, 2, 4, 3, 5, 6, 7}},
                                                   {"\7", {1, 2, 3, 4, 5, 6, 7}},
                                                   {"\x86", {1, 2, 3, 4, 5, 6, 7}}};
    for (const auto& [cloudKey, plain] : cases) {
        Bytes cloud(counting.begin(), counting.begin() + 7);
        descrambleCloudPayload(cloud, cloudKey);
        EXPECT_EQ(cloud, plain);
    }
}

TEST_F(RecordingParser, StringsHighlightsTogetherAndFillsTheirStillScenes) {
    // The journal is optional: without one the pictures and their times must be the same.
    for (const bool journalled : {true, false}) {
        SCOPED_TRACE(journalled ? "with a journal" : "without one");
        HighlightsJournal journal;
        ParserRun run(CreateParser(ParserType::Highlights),
                      {.firstOfTimeline = true, .timelineStartMs = kNoon, .journal = journalled ? &journal : nullptr});
        Stream stream;
        stream.value(kStart, kNoon + 500)
            .value(kEnd, kNoon + 4500)
            .value(kCurrentId, 71)
            .configs(clip, false)
            .picture(key, 0)
            .record(2, 3, 3500, 0, 0);
        stream.value(kStart, kNoon + 60000).value(kEnd, kNoon + 61000).value(kCurrentId, 72).picture(key, 0);
        ASSERT_EQ(run.feed(stream), QM2_OK);

        // The first piece lasts 4500 - 500 = 4000 ms. Its picture stands at 0, and the still scene
        // of 3500 is filled with one picture a second, at 1000, 2000 and 3000. The second piece
        // follows at 4000, whatever time lay between the two recordings.
        EXPECT_EQ(timesOf(run.video), everyFrame(0, 5, 1000));
        EXPECT_EQ(std::pair(run.video[3].spanMs, run.video[4].spanMs), std::pair(1U, 2U)) << "the piece's number";
        if (!journalled)
            continue;
        EXPECT_EQ(journal.ids, (std::vector<std::uint64_t>{71, 72}));
        // A difference is the recorded time less the played time, both counted from the start of
        // the timeline: 500 - 0 in the first piece and 60000 - 4000 = 56000 in the second.
        EXPECT_EQ(std::pair(journal.differences[3].differenceMs, journal.differences[4].differenceMs),
                  std::pair(500, 56000));
    }
}

TEST_F(RecordingParser, SeeksAHighlightByItsIndex) {
    ParserRun run(CreateParser(ParserType::Highlights), {.windowEndMs = 9000});
    ASSERT_EQ(run.feed(Stream().index({0, 4000, 8000}, 9000).configs(clip, false).picture(key, 0)), QM2_OK);
    std::int64_t position = 9001;
    // One past the end of the window is refused outright.
    EXPECT_EQ(run.parser->Seek(position), QERR_UNSUPPORTED);
    position = 3000;
    // This result means that the seek was taken but its data has yet to come. seekOffset() then
    // says where to go on reading, and the next feed stands for the data from there.
    EXPECT_EQ(run.parser->Seek(position), QERR_HTTP_DATA_NOT_READY);
    EXPECT_EQ(run.parser->seekOffset(), 400);
    ASSERT_EQ(run.feed(Stream().picture(key, 4000)), QM2_OK);
    EXPECT_EQ(timesOf(run.video), (Times{0, 4000}));
}

TEST_F(RecordingParser, AHighlightWithoutIndexOrSoundBecomesSeekableAtItsEnd) {
    ParserRun run(CreateParser(ParserType::Highlights), {.windowStartMs = 1000, .windowEndMs = 9000});
    ASSERT_EQ(run.feed(Stream().configs(clip, false).picture(key, 0)), QM2_OK);
    EXPECT_FALSE(run.parser->IsSeekable());
    // Flush() marks the end of the data. Before that the parser cannot know that neither an index
    // nor sound will still arrive.
    run.parser->Flush();
    EXPECT_TRUE(run.parser->IsSeekable());
}

TEST_F(RecordingParser, AHighlightKeepsItsBasicTimeWhenTheFirstRawStartIsZero) {
    // With a raw start of 0 the first picture comes out at basicTimeMs, 60000. With a start on the
    // timeline, kNoon + 500, the same basic time is not applied and the clock begins at 0.
    for (const auto& [rawStart, firstTime] : {std::pair{std::uint64_t{0}, 60000U}, {kNoon + 500, 0U}}) {
        ParserRun run(CreateParser(ParserType::Highlights),
                      {.firstOfTimeline = true, .timelineStartMs = kNoon, .basicTimeMs = 60000});
        ASSERT_EQ(run.feed(Stream().value(kStart, rawStart).configs(clip, false).picture(key, 0)), QM2_OK);
        ASSERT_FALSE(run.video.empty());
        EXPECT_EQ(run.video[0].startMs, firstTime) << rawStart;
    }
}

TEST_F(RecordingParser, AHighlightThatEndsBeforeItsHeaderFailsToOpenWithUnsupported) {
    ParserRun run(CreateParser(ParserType::Highlights));
    // Without a header the parser first asks for more data. Once Flush() has ended the data, the
    // same call gives a final refusal.
    EXPECT_EQ(run.parser->Open(), QERR_HTTP_NOBUFFERS);
    run.parser->Flush();
    EXPECT_EQ(run.parser->Open(), QERR_UNSUPPORTED);
}

TEST_F(RecordingParser, ARecordingWhoseHeaderCannotBeReadFailsToOpenWithUnsupported) {
    // The log lines are searched for literally, class name included, so rewording them in a parser
    // fails this test.
    const std::pair<ParserType, const char*> cases[] = {
        {ParserType::RecordView, "CPushRecordViewParser::Open, QM2_ERR_IPCAMERA_TIMELINE_END == hr"},
        {ParserType::DrmRecordView, "CPushDRMRecordViewParser::Open, QM2_ERR_IPCAMERA_TIMELINE_END == hr"},
    };
    for (const auto& [type, line] : cases) {
        ParserRun spoilt(CreateParser(type));
        spoilt.parser->setLog(SourceLog(SourceLog::kNormal));
        ::testing::internal::CaptureStderr();
        // The configuration record carries only three bytes, too few to be read.
        EXPECT_EQ(spoilt.feed(Stream().record(4, 0, 0, 0, 0, Bytes(3))), QERR_UNSUPPORTED) << line;
        // Fetching the text also ends the capture, so it has to be done exactly once per round.
        EXPECT_NE(::testing::internal::GetCapturedStderr().find(line), std::string::npos) << line;
    }
}

/// The clip as a camera writes it to its card, scrambled from the back so as to share no code with the parser.
Bytes cardPackets(const Clip& clip, std::string_view key) {
    Bytes bytes;
    const auto packet = [&](int type, bool isKey, int format, std::uint32_t timeMs, Bytes payload) {
        // The offset is 1 to 63, as a 0 becomes 1, so place[-1] lies in the same block and is
        // never changed itself. XOR with it is therefore its own inverse, and the order of the
        // blocks makes no difference. A payload under 64 bytes has no whole block and stays plain.
        for (std::size_t block = payload.size() / 64; block-- > 0;) {
            const auto place =
                payload.begin() + block * 64 + ((key[block % key.size()] & 63) ? key[block % key.size()] & 63 : 1);
            *place ^= place[-1];
        }
        // The length does not count its own four bytes: the head is 28 bytes long, and 24 of them
        // follow this field.
        zr::ByteWriter(bytes)
            .u32le(24 + payload.size())
            .u8(type)
            .u8(isKey)
            .u8(format)
            .u8(1)
            .u32le(payload.size())
            .u32le(timeMs)
            .zeros(12)
            .bytes(payload);
    };
    packet(3, false, 6, 0, {});
    for (std::uint32_t i = 0; i < clip.pictures.size(); ++i) {
        // The stamps begin at 7000, while the test expects the sound from 0 on.
        packet(1, false, 6, 7000 + i * kFrameMs, Bytes(320, 0x2A));
        packet(2, clip.pictures[i].key, clip.codec == fourcc::kH264 ? 1 : 8, 7000 + i * kFrameMs,
               clip.pictures[i].data);
    }
    return bytes;
}

TEST_F(RecordingParser, ReadsTheScrambledPacketsOfACard) {
    // 'O' is 79, and 79 & 63 = 15 falls near the front of the first block. '@' is 64, which gives
    // 0 and so covers the step from 0 to 1.
    const std::string cardKey = "O@secret"; // The first byte spoils the parameter sets.
    for (const Clip& recorded : {clip, Clip::make({.codec = test::VideoCodec::H265})}) {
        ParserRun run(CreateParser(ParserType::SdCardData), {.key = cardKey});
        ASSERT_EQ(run.feed(cardPackets(recorded, cardKey), 1000), QM2_OK);
        EXPECT_EQ(run.parser->video()->data.info, recorded.parameterSets);
        EXPECT_EQ(decodedHashes(run.video, recorded.codec), test::ffmpegFrameHashes(recorded.file));
        EXPECT_EQ(timesOf(run.audio), everyFrame(0, 50));
        // A sound block left scrambled would show a zero, since 0x2A ^ 0x2A is 0.
        EXPECT_EQ(run.audio.at(0).data, Bytes(320, 0x2A));

        // Of the 30 bytes stated, 24 belong to the head, which leaves 6 for a payload that claims
        // 7.
        Bytes overlong;
        zr::ByteWriter(overlong).u32le(30).u32le(1).u32le(7).zeros(22);
        EXPECT_EQ(run.feed(overlong), QM2_ERR_IPCAMERA_DATA_FORMAT) << "a payload that runs past its packet";
    }
}

TEST_F(RecordingParser, SurvivesSpoiltBodies) {
    const Clip small = Clip::make({.width = 64, .height = 48, .frames = 8, .keyInterval = 4, .bFrames = 2});
    Stream segment;
    segment.value(kStart, kNoon)
        .value(kEnd, kNoon + 320)
        .value(kNextId, 5)
        .value(kCurrentId, 4)
        .index({0, 160}, 320)
        .configs(small, true);
    // The second half adds a still scene, a jump in time, a repeated video configuration, static
    // sound and a change of speed, so that damage can hit each of these.
    segment.play(small, 0, true)
        .record(2, 3, 1500, 0, 0)
        .value(kStart, kNoon + 9000)
        .videoConfig(small)
        .play(small, 5000, true)
        .record(1, 3, 80, 0, 0)
        .record(kSpeed, 0, 4, 0, 0);
    const Bytes packets = cardPackets(small, "key");

    // The fixed seed repeats the same damage from run to run, so a failure can be reproduced.
    std::mt19937 random(10);
    std::size_t pictures = 0;
    for (int round = 0; round < 1000; ++round) {
        constexpr ParserType kTypes[] = {ParserType::RecordView, ParserType::DrmRecordView, ParserType::Highlights,
                                         ParserType::SdCardData};
        const ParserType type = kTypes[round % 4];
        HighlightsJournal journal;
        ParserRun run(CreateParser(type), {.key = "key",
                                           .windowStartMs = 100,
                                           .windowEndMs = 300,
                                           .timelineStartMs = kNoon - 5,
                                           .journal = &journal});
        run.feed(mutated(type == ParserType::SdCardData ? packets : segment.bytes, random), 1 + random() % 900);
        // Positions from 0 to 399 fall both inside and outside the window of 100 to 300. The
        // results are ignored, because any refusal is fine as long as the parser survives.
        std::int64_t position = random() % 400;
        run.parser->Seek(position);
        run.parser->Flush();
        run.drain();
        pictures += run.video.size();
    }
    EXPECT_GT(pictures, 1000U) << "most of the bodies must get past the opening";
}

} // namespace
} // namespace intake::testing
