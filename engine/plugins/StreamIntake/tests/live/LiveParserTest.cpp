/*
 * Feeds hand-built byte streams to the live parsers and compares the frames, times and error codes
 * that come out. Stream or RtpSender builds the bytes, feed hands them over in pieces of a given
 * size, and drain lets the parser go on after a test has moved the run's clock, `now`, by hand.
 * Frames gather in the run's video and audio lists across calls, so later expectations include
 * earlier frames. A separate test reads parameter sets and picture sizes straight from picture
 * data.
 */
#include "base/ByteWriter.h"
#include "engine/common/bitstream/AnnexB.h"
#include "engine/plugins/StreamIntake/base/Factories.h"
#include "engine/plugins/StreamIntake/parser/VideoSpec.h"
#include "engine/plugins/StreamIntake/parser/live/CPushLiveViewParser.h"
#include "engine/plugins/StreamIntake/tests/support/Streams.h"

#include <gtest/gtest.h>

namespace intake::testing {
namespace {

// Sits above the low byte of the same field, which holds the length of the lens block, so both can
// be sent together as `16 | kOnlyKeyFrames`.
constexpr int kOnlyKeyFrames = 0x100;
constexpr int kStaticTag = 3;

class LiveParser : public ::testing::Test {
protected:
    const Clip clip = Clip::make();
    const Clip::Picture& key = clip.pictures[0];
    ParserRun run{CreateParser(ParserType::LiveView)};
};

// Pieces of 7 bytes split headers and pictures alike. Times count from the first picture, so 500
// comes out as 0 and 540 as 40.
TEST_F(LiveParser, CutsTheSameFramesWhereverTheBytesBreak) {
    ASSERT_EQ(run.feed(Stream().configs(clip, true).play(clip, 500, true).bytes, 7), QM2_OK);
    ASSERT_EQ(timesOf(run.video), everyFrame(0, 50));
    EXPECT_EQ(run.video.back().data, clip.pictures.back().data);
    EXPECT_EQ(run.audio.size(), 50U);
}

TEST_F(LiveParser, RepeatsTheKeyFrameOfAStillSceneAsTheSoundMovesOn) {
    // The repeats come 66 ms apart as far as the sound has got: 1100 is 100 ms after the picture,
    // which admits 66 but not 132. The later sound at 3000 would admit many more, but the static
    // record's 330 ms end them at 330.
    ASSERT_EQ(run.feed(Stream().configs(clip, true).picture(key, 1000).sound(1100).record(2, kStaticTag, 330, 1000, 0)),
              QM2_OK);
    EXPECT_EQ(timesOf(run.video), (Times{0, 66}));
    ASSERT_EQ(run.feed(Stream().sound(3000)), QM2_OK);
    EXPECT_EQ(timesOf(run.video), everyFrame(0, 6, 66));
    EXPECT_EQ(run.video.back().data, key.data);
}

TEST_F(LiveParser, PacesTheRepeatsOfASilentCameraThatSendsKeyFramesOnly) {
    ASSERT_EQ(run.feed(Stream().videoConfig(clip, 0, kOnlyKeyFrames).picture(key, 0)), QM2_OK);
    EXPECT_EQ(timesOf(run.video), Times{0});
    // With no sound to follow, the clock paces the repeats: 200 ms admit 66, 132 and 198, while
    // 264 is still to come.
    run.now += 200;
    run.drain();
    EXPECT_EQ(timesOf(run.video), (Times{0, 66, 132, 198}));

    run.now += 800;
    ASSERT_EQ(run.feed(Stream().picture(clip.pictures[25], 1000).bytes, 1'000'000), QM2_OK);
    EXPECT_EQ(timesOf(run.video), (Times{0, 66, 132, 198, 1000})) << "a waiting picture comes first";
}

TEST_F(LiveParser, MeasuresTheGroupsAndNoticesWhenTheSoundStops) {
    // Sound ends at 1960 and the pictures run on to 2000 + 244 * 40 = 11760, a gap of 9800 ms. The
    // picture at 12000 widens it to 10040, past the ten seconds after which silence is wanted. Key
    // frames 25 pictures apart give the span of 1000.
    ASSERT_EQ(run.feed(Stream().configs(clip, true).play(clip, 0, true).play(clip, 2000, false, 245)), QM2_OK);
    EXPECT_EQ(run.parser->gopSpanMs(), 1000U);
    EXPECT_FALSE(run.parser->needsSilence());
    ASSERT_EQ(run.feed(Stream().picture(key, 12000)), QM2_OK);
    EXPECT_TRUE(run.parser->needsSilence());
    ASSERT_EQ(run.feed(Stream().sound(12000)), QM2_OK);
    EXPECT_FALSE(run.parser->needsSilence());
}

TEST_F(LiveParser, EndsAnEventClipWhenItsDataRunsOut) {
    // Data that stops at 9600 of 10000 ms ends the clip at once, while 8000 needs a silence of
    // 3000 ms. At 1000 even 4001 ms do not end it unless it is a download, and a pause holds the
    // end off.
    const struct {
        std::uint32_t lastMs, silenceMs;
        bool paused, download, ends;
    } cases[] = {
        {9600, 0, false, false, true},    {8000, 2999, false, false, false}, {8000, 3000, false, false, true},
        {9600, 9000, true, false, false}, {1000, 4001, false, false, false}, {1000, 4001, false, true, true},
    };
    for (const auto& [lastMs, silenceMs, paused, download, ends] : cases) {
        ParserRun event(CreateParser(ParserType::LiveView), {.dumpConvert = download, .eventDurationMs = 10000});
        static_cast<CPushLiveViewParser&>(*event.parser).setPaused(paused);
        event.feed(Stream().configs(clip, true).picture(key, 0).picture(key, lastMs).sound(lastMs).bytes, 1'000'000);
        event.now += silenceMs;
        event.drain();
        EXPECT_EQ(event.ended(), ends) << lastMs << " + " << silenceMs;
    }
}

TEST_F(LiveParser, RefusesWhatItCannotPlay) {
    Bytes oversize;
    zr::ByteWriter(oversize).u32le(2).u32le(11 << 20).zeros(8);
    const struct {
        const char* what;
        Bytes bytes;
        QM2Result result;
    } cases[] = {
        {"no configuration", Stream().play(clip, 0, true).bytes, QM2_ERR_IPCAMERA_DATA_FORMAT},
        {"sound without its configuration", Stream().videoConfig(clip, fourcc::kAac).bytes,
         QM2_ERR_TIMELINE_AUDIOVIDEO_CONFIG},
        {"a lens block longer than the body", Stream().videoConfig(clip, 0, 255).bytes, QM2_ERR_IPCAMERA_DATA_FORMAT},
        {"a record larger than the buffer", oversize, QM2_ERR_IPCAMERA_DATA_FORMAT},
    };
    for (const auto& [what, bytes, result] : cases) {
        ParserRun refused(CreateParser(ParserType::LiveView));
        refused.feed(bytes);
        refused.now += 15001;
        EXPECT_EQ(refused.drain(), result) << what;
    }
}

TEST(VideoSpec, FindsTheParameterSetsAndTheCroppedSize) {
    for (const auto codec : {test::VideoCodec::H264, test::VideoCodec::H265}) {
        // These sizes are no multiples of 16, so H.264 codes 336 by 192 and the cropping must be
        // applied to get 322 by 182.
        const Clip clip = Clip::make({.codec = codec, .width = 322, .height = 182});
        const ByteView sets = VideoSpecFind(clip.codec, clip.pictures[0].data);
        EXPECT_EQ(Bytes(sets.begin(), sets.end()), clip.parameterSets);
        EXPECT_EQ(VideoPictureSize(clip.codec, sets), (PictureSize{322, 182}));
        EXPECT_TRUE(VideoSpecFind(clip.codec, clip.pictures[1].data).empty());
        EXPECT_TRUE(VideoSpecFind(clip.codec, clip.parameterSets).empty()) << "nothing follows them";
        EXPECT_NE(VideoFrameKeyType(clip.codec, clip.pictures[0].data), 0);
        EXPECT_EQ(VideoFrameKeyType(clip.codec, clip.pictures[1].data), 0);
    }
}

// ---- Links of the old kind ----

Bytes word(std::uint32_t value) {
    Bytes bytes;
    zr::ByteWriter(bytes).u32le(value);
    return bytes;
}

/// The clip in RTP packets: the parameter sets aggregated, large slices in fragments, and AAC in between.
class RtpSender {
public:
    explicit RtpSender(std::uint32_t videoClock = 90000) {
        Bytes header;
        // The last number of each track, 1000 and 50, is where its RTP timestamps start; play adds
        // the same offsets. The sound configuration is written big-endian to give the bytes 0x15,
        // 0x88.
        zr::ByteWriter(header)
            .u32le(1)
            .u32le(fourcc::kH264)
            .u32le(videoClock)
            .u32le(2)
            .u16le(0)
            .u32le(1000)
            .u32le(fourcc::kAac)
            .u32le(8000)
            .u32le(2)
            .u16be(0x1588)
            .u32le(50);
        zr::ByteWriter(bytes).u32le(header.size()).bytes(header);
    }

    void packet(int type, std::uint32_t timestamp, ByteView payload) {
        // The length before the packet is little-endian, the RTP fields big-endian. Marker bit and
        // sequence number stay 0, so the parser has to find the end of a picture without them.
        zr::ByteWriter(bytes)
            .u32le(12 + payload.size())
            .u8(0x80)
            .u8(type)
            .u16be(0)
            .u32be(timestamp)
            .u32be(0)
            .bytes(payload);
    }

    RtpSender& play(const Clip& clip) {
        for (std::uint32_t i = 0; i < clip.pictures.size(); ++i) {
            // At 90 ticks a millisecond picture 0 is stamped 28000, which is 300 ms past the
            // track's start; its sound, at 8 ticks a millisecond, is stamped 850, or 100 ms.
            const std::uint32_t timestamp = 1000 + 90 * (300 + i * kFrameMs);
            // One byte, the type of an aggregation packet. A picture without parameter sets sends
            // it with nothing behind it.
            Bytes aggregate{24};
            bitstream::NalReader reader(clip.pictures[i].data);
            while (const auto nal = reader.next()) {
                if (const int type = nal->bytes[0] & 0x1F; type == 7 || type == 8) {
                    zr::ByteWriter(aggregate).u16be(nal->bytes.size()).bytes(nal->bytes);
                } else if (type == 1 || type == 5) {
                    packet(96, timestamp, aggregate);
                    slice(nal->bytes, timestamp, 50 + 8 * (100 + i * kFrameMs));
                }
            }
        }
        return *this;
    }

    Bytes bytes;

private:
    void slice(ByteView nal, std::uint32_t timestamp, std::uint32_t soundTimestamp) {
        constexpr std::size_t kFragment = 700;
        const bool whole = nal.size() <= kFragment;
        if (whole)
            packet(96, timestamp, nal);
        // Starts at 1 because the fragment headers carry the NAL header's bits. A NAL of 1500
        // bytes goes out as 700, 700 and 99 bytes, the first flagged 0x80 and the last 0x40. A
        // whole NAL also runs through once, for the sound packet below.
        for (std::size_t at = 1; at == 1 || (!whole && at < nal.size()); at += kFragment) {
            const ByteView part = nal.subspan(at, std::min(kFragment, nal.size() - at));
            Bytes fragment;
            zr::ByteWriter(fragment)
                .u8((nal[0] & 0xE0) | 28)
                .u8((at == 1 ? 0x80 : 0) | (at + part.size() == nal.size() ? 0x40 : 0) | (nal[0] & 0x1F))
                .bytes(part);
            if (!whole)
                packet(96, timestamp, fragment);
            // The sound follows the first fragment, so a picture can be interrupted by the other
            // track. Its payload opens with a header length of 16 bits and a two-byte header,
            // leaving 1, 2, 3 as the sound.
            if (at == 1)
                packet(98, soundTimestamp, Bytes{0, 16, 9, 9, 1, 2, 3});
        }
    }
};

TEST_F(LiveParser, DepacketizesRtpAndAlignsItsTracks) {
    ParserRun rtp(CreateParser(ParserType::LiveRtp));
    ASSERT_EQ(rtp.feed(RtpSender().play(clip).bytes, 333), QM2_OK);

    EXPECT_EQ(rtp.parser->video()->width, 320U);
    EXPECT_EQ(rtp.parser->audio()->data.info, (Bytes{0x15, 0x88}));
    EXPECT_EQ(decodedHashes(rtp.video, clip.codec, rtp.parser->video()->data.info), test::ffmpegFrameHashes(clip.file));
    EXPECT_EQ(timesOf(rtp.video), everyFrame(200, 50)) << "the sound began 200 ms earlier";
    EXPECT_EQ(timesOf(rtp.audio), everyFrame(0, 50));
    EXPECT_EQ(rtp.audio.at(0).data, (Bytes{1, 2, 3}));
}

TEST_F(LiveParser, ReadsRecordsBehindTheStatusWordOfARelay) {
    // This word makes the RTP parser take records, each behind its own length, in place of a track
    // header and packets.
    Bytes bytes = word(0xFFF8);
    for (const Stream& record :
         {Stream().videoConfig(clip), Stream().picture(key, 10), Stream().picture(clip.pictures[1], 50)})
        zr::ByteWriter(bytes).u32le(record.bytes.size()).bytes(record.bytes);
    ParserRun relay(CreateParser(ParserType::LiveRtp));
    ASSERT_EQ(relay.feed(bytes), QM2_OK);
    EXPECT_EQ(timesOf(relay.video), (Times{0, 40}));
}

TEST_F(LiveParser, ReportsWhatIsWrongWithAnRtpLink) {
    RtpSender hugeSets, limited;
    hugeSets.packet(96, 0, Bytes(2000, 0x67));
    zr::ByteWriter(limited.play(clip).bytes).u32le(0xFFFC);
    const std::pair<Bytes, QM2Result> cases[] = {
        {word(0xFFFD), QERR_CONNECTION_LIMIT},          {word(0xFFFE), QERR_FULL_RELAY},
        {limited.bytes, QERR_CONNECTION_LIMIT},         {RtpSender(999).play(clip).bytes, QERR_UNSUPPORTED},
        {hugeSets.bytes, QM2_ERR_IPCAMERA_DATA_FORMAT},
    };
    for (const auto& [bytes, result] : cases)
        EXPECT_EQ(ParserRun(CreateParser(ParserType::LiveRtp)).feed(bytes), result);
}

TEST_F(LiveParser, SurvivesSpoiltStreams) {
    const Clip small = Clip::make({.width = 64, .height = 48, .frames = 8, .keyInterval = 4});
    Bytes table, faces;
    zr::ByteWriter(table).u32le(9).u32le(9).u32le(1).zeros(8);
    zr::ByteWriter(faces).u8(2).zeros(36);
    Stream records;
    records.record(8, 0, 0, 0, 0, table)
        .videoConfig(small, 0, 16 | kOnlyKeyFrames, 0x11000000, Bytes(16, 1))
        .record(15, 0, 0, 0, 1);
    records.picture(small.pictures[0], 0)
        .record(13, 0, 0, 0, 0, faces)
        .record(2, kStaticTag, 200, 0, 0)
        .configs(small, true)
        .play(small, 400, true);
    const Bytes packets = RtpSender().play(small).bytes;

    std::mt19937 random(6);
    std::size_t pictures = 0;
    for (int round = 0; round < 900; ++round) {
        // Rounds take turns: records to the record parser, records to the RTP parser in its
        // newP2pMode, and packets to the RTP parser without it.
        ParserRun spoilt(CreateParser(round % 3 == 0 ? ParserType::LiveView : ParserType::LiveRtp),
                         {.newP2pMode = round % 3 == 1});
        spoilt.feed(mutated(round % 3 == 2 ? packets : records.bytes, random), 1 + random() % 900);
        spoilt.parser->Flush();
        spoilt.drain();
        pictures += spoilt.video.size();
    }
    EXPECT_GT(pictures, 900U) << "most of the streams must get past the opening";
}

} // namespace
} // namespace intake::testing
