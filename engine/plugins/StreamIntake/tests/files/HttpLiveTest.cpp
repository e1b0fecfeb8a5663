// HTTP Live Streaming up to the segments it fetches: there is no parser of its segments, so they are MP4 files here.
#include "FileServer.h"
#include "Mp4Judge.h"
#include "base/Files.h"
#include "engine/plugins/StreamIntake/source/hls/CHttpLiveSource.h"
#include "tests/support/Environment.h"
#include "tests/support/Wait.h"

#include <gmock/gmock.h>

namespace intake::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// Each text that `live` makes lists five segments, numbered from its sequence number on. The
// second text therefore overlaps the first by three (12 to 14), while the third starts beyond
// everything read so far.
TEST(M3u8Playlist, SlidesALivePlaylistWithItsSequenceNumber) {
    // Leaves out #EXT-X-ENDLIST on purpose: its absence is what makes the `live` check further
    // down hold.
    const auto live = [](int sequence) {
        std::string text = "#EXTM3U\n#EXT-X-MEDIA-SEQUENCE:" + std::to_string(sequence) + "\n";
        for (int i = sequence; i < sequence + 5; ++i)
            text += "#EXTINF:2.5,\nseg" + std::to_string(i) + ".ts\n";
        return text;
    };
    M3u8Playlist playlist;
    ASSERT_EQ(playlist.ParseM3U8File(live(10), "http://host/a/live.m3u8", false), QM2_OK);
    ASSERT_EQ(playlist.ParseM3U8File(live(12), "http://host/a/live.m3u8", false), QM2_OK);
    // Parsing merges into the same object: 10 to 14 followed by 12 to 16 must leave 12 to 16. The
    // overlap counts once, 10 and 11 drop out, 15 and 16 are added.
    ASSERT_EQ(playlist.segments.size(), 5u);
    EXPECT_EQ(playlist.segments.front().url, "http://host/a/seg12.ts");
    EXPECT_EQ(playlist.segments.back().url, "http://host/a/seg16.ts");
    EXPECT_EQ(playlist.segments.back().durationMs, 2500u);
    // The list ended at 16, so 17 to 19 were missed and nothing joins the old entries to the new
    // ones.
    ASSERT_EQ(playlist.ParseM3U8File(live(20), "http://host/a/live.m3u8", false), QM2_OK);
    EXPECT_EQ(playlist.segments.front().url, "http://host/a/seg20.ts") << "a jump clears the list";
    EXPECT_TRUE(playlist.live);
    // A leading slash replaces the whole path of the base address, whereas the plain names above
    // replace just its last part.
    EXPECT_EQ(resolveUrl("/b/x.ts", "http://host/a/live.m3u8", false), "http://host/b/x.ts");
    // Text that does not start with #EXTM3U is refused, even by an object that has already taken
    // valid playlists.
    EXPECT_EQ(playlist.ParseM3U8File("no playlist", "http://host/a.m3u8", false), QERR_UNKNOWN);
}

// Three variants go in and two come out: the one whose codecs name only mp4a has no picture and is
// dropped. The rest is sorted by rising bandwidth, not by place in the text, so index 0 is the
// 300000 one, listed last.
TEST(M3u8Playlist, KeepsVideoVariantsInOrderOfBandwidth) {
    M3u8Playlist playlist;
    ASSERT_EQ(playlist.ParseM3U8File("#EXTM3U\n"
                                     "#EXT-X-STREAM-INF:BANDWIDTH=800000,CODECS=\"avc1.42e00a,mp4a.40.2\"\nhigh.m3u8\n"
                                     "#EXT-X-STREAM-INF:BANDWIDTH=64000,CODECS=\"mp4a.40.2\"\naudio.m3u8\n"
                                     "#EXT-X-STREAM-INF:BANDWIDTH=300000,CODECS=\"avc1.42e00a\"\nlow.m3u8\n",
                                     "http://host/master.m3u8", false),
              QM2_OK);
    ASSERT_EQ(playlist.variants.size(), 2u);
    EXPECT_EQ(playlist.variants[0].url, "http://host/low.m3u8");
    EXPECT_EQ(playlist.variants[1].bandwidth, 800000u);
}

// With three variants of rising bandwidth the source begins at index 1, the 600000 one, and plays
// it to the end as long as nobody asks for another.
TEST(CHttpLiveSource, FetchesTheMiddleVariantAndItsSegmentsInOrder) {
    FileServer server;
    std::string variant = "#EXTM3U\n#EXT-X-VERSION:3\n";
    for (int i = 0; i < 3; ++i) {
        server.url(makeMp4(mp4Clips().front()), "seg" + std::to_string(i) + ".mp4"); // 3 s each
        // Every segment is the same clip, whose own times begin anew, so each one after the first
        // is announced as a discontinuity.
        variant += std::string(i ? "#EXT-X-DISCONTINUITY\n" : "") + "#EXTINF:3.0,\nseg" + std::to_string(i) + ".mp4\n";
    }
    // Closes the playlist. Without this tag it would count as live and reading would have no end
    // to reach.
    variant += "#EXT-X-ENDLIST\n";
    // All three levels share one text and the same segment names, so only the playlist's name in
    // the request list tells which variant was chosen.
    for (const char* level : {"low", "mid", "high"})
        server.serve(std::string(level) + ".m3u8", variant);
    const std::string master =
        server.serve("master.m3u8", "#EXTM3U\n"
                                    "#EXT-X-STREAM-INF:BANDWIDTH=300000,CODECS=\"avc1\"\nlow.m3u8\n"
                                    "#EXT-X-STREAM-INF:BANDWIDTH=600000,CODECS=\"avc1\"\nmid.m3u8\n"
                                    "#EXT-X-STREAM-INF:BANDWIDTH=900000,CODECS=\"avc1\"\nhigh.m3u8\n");

    auto source = std::make_shared<CHttpLiveSource>(ParserType::Pull);
    source->SetGlobalConfig({});
    ASSERT_TRUE(isAccepted(source->Open(master)));
    SourceReading reading;
    ASSERT_TRUE(readSourceToEnd(*source, reading));
    source->Close();
    const Times& times = reading.times;
    EXPECT_EQ(source->variantCount(), 3u);
    EXPECT_EQ(source->currentVariant(), 1u);
    // Three seconds at 25 pictures a second make 75 for each segment.
    ASSERT_EQ(times.size(), 3u * 75);
    // Times must run on across segments in steps of 40 ms: picture 75, the first of the second
    // segment, stands at 3000 and not at 0 again.
    for (std::size_t i = 0; i < times.size(); ++i)
        ASSERT_EQ(times[i], 40 * i) << "picture " << i;

    std::vector<std::string> fetched;
    // Repeated requests for one path in a row count once, since a file may be fetched in several
    // requests. A return to an earlier path would still show up in the list.
    for (const std::string& path : server.requests()) {
        if (fetched.empty() || fetched.back() != path)
            fetched.push_back(path);
    }
    EXPECT_THAT(fetched, ElementsAre("/master.m3u8", "/mid.m3u8", "/seg0.mp4", "/seg1.mp4", "/seg2.mp4"));
}

/// Three variants of three three-second segments, each variant's segments under names of their own. The playlists are
/// served too, or with `localPlaylists` written to a folder, where the source reads each at once in one step.
struct Ladder {
    explicit Ladder(bool localPlaylists = false) {
        const fs::path clip = makeMp4(mp4Clips().front());
        const fs::path folder = test::scratchFile("-ladder");
        if (localPlaylists)
            fs::create_directory(folder);
        // Gives back what the source can open: an address on the server, or the path of the file
        // written.
        const auto publish = [&](const std::string& name, const std::string& text) {
            if (!localPlaylists)
                return server.serve(name, text);
            zr::writeFile(folder / name, text);
            return (folder / name).string();
        };
        for (const char* level : {"low", "mid", "high"}) {
            std::string variant = "#EXTM3U\n#EXT-X-VERSION:3\n";
            for (int i = 0; i < 3; ++i) {
                const std::string name = std::string(level) + "-seg" + std::to_string(i) + ".mp4";
                // The segments come from the server in both modes, so they can be held back and
                // their requests recorded. With local playlists, the segments are then all that
                // the request list contains.
                const std::string url = server.url(clip, name);
                // A relative name would be looked up beside the playlist, which in a local folder
                // finds nothing, so local playlists carry the full address.
                variant += std::string(i ? "#EXT-X-DISCONTINUITY\n" : "") + "#EXTINF:3.0,\n" +
                           (localPlaylists ? url : name) + "\n";
            }
            publish(std::string(level) + ".m3u8", variant + "#EXT-X-ENDLIST\n");
        }
        // Rates that loopback beats by far, however loaded the machine: a segment is measured from its request on.
        master = publish("master.m3u8", "#EXTM3U\n"
                                        "#EXT-X-STREAM-INF:BANDWIDTH=3000,CODECS=\"avc1\"\nlow.m3u8\n"
                                        "#EXT-X-STREAM-INF:BANDWIDTH=6000,CODECS=\"avc1\"\nmid.m3u8\n"
                                        "#EXT-X-STREAM-INF:BANDWIDTH=9000,CODECS=\"avc1\"\nhigh.m3u8\n");
    }

    /// Each path once, in the order first asked for.
    std::vector<std::string> fetched() const {
        std::vector<std::string> paths;
        for (const std::string& path : server.requests()) {
            // Looks through the whole list, so a path asked for again later is left out too. A
            // segment fetched a second time therefore cannot be seen here; the tests tell that
            // from the picture times.
            if (std::ranges::find(paths, path) == paths.end())
                paths.push_back(path);
        }
        return paths;
    }
    /// The segments among them.
    std::vector<std::string> segments() const {
        std::vector<std::string> paths = fetched();
        std::erase_if(paths, [](const std::string& path) { return !path.ends_with(".mp4"); });
        return paths;
    }

    FileServer server;
    // Address or path of the master playlist, to be handed to Open.
    std::string master;
};

/// Runs a source's steps on the test's thread, and after each takes every picture and sound that it has.
struct Stepping {
    // Construct this before calling Open, as the tests here do, so that the source is set up by
    // then. The driver does nothing, which leaves the calls of RunStep to the test.
    explicit Stepping(IBaseSource& source) : source(source) {
        source.SetGlobalConfig({});
        source.setDriver([] {});
        EXPECT_EQ(source.SetConfig({QM2_CFG_SPLITER_READ_IMMEDIATELY, true}), QM2_OK);
    }
    // The outcome is that of the step alone, taken before the frames are read. Each loop stops at
    // the first result other than QM2_OK and drops it, so a test that cares about such a result
    // has to read for itself.
    IBaseSource::Step step() {
        const IBaseSource::Step outcome = source.RunStep();
        // Both loops overwrite the same buffer and frame description; only the start times are
        // kept.
        QM2FrameInfo frame;
        while (source.ReadVideoFrame(room, frame) == QM2_OK)
            reading.times.push_back(frame.dwTimeStart);
        while (source.ReadAudioFrame(room, frame) == QM2_OK)
            reading.audioTimes.push_back(frame.dwTimeStart);
        return outcome;
    }
    /// Steps until `done` holds after an idle step.
    [[nodiscard]] bool stepUntil(const std::function<bool()>& done) {
        // After a step that is not idle `done` is not even asked. When it is asked, the source has
        // nothing more to do for the moment and its frames have been taken.
        return test::waitUntil([&] { return step() == IBaseSource::Step::Idle && done(); });
    }
    // The end is judged by the pictures. `step` has already emptied them but dropped the result
    // that stopped it, so one more read is made to see whether that is the end of the data.
    [[nodiscard]] bool stepToTheEnd() {
        return test::waitUntil([&] {
            step();
            QM2FrameInfo frame;
            return source.ReadVideoFrame(room, frame) == QM2_ERR_SPLITER_DATAEND;
        });
    }

    // Not owned: the source has to outlive this object, so the tests declare it first.
    IBaseSource& source;
    SourceReading reading;
    // One buffer of 1 MiB for pictures and sounds alike; tests that read frames themselves borrow
    // it.
    Bytes room = Bytes(1 << 20);
};

// Five segments without an end tag make a live playlist. Playback begins at index 3, the last but
// one, and the first result the reader gets is the notice of lost frames instead of a picture. The
// test stops there, because a live playlist has no end to play to.
TEST(CHttpLiveSource, StartsALivePlaylistNearItsEndAndSaysThatFramesWereLost) {
    FileServer server;
    const fs::path clip = makeMp4(mp4Clips().front());
    std::string playlist = "#EXTM3U\n#EXT-X-MEDIA-SEQUENCE:7\n";
    for (int i = 0; i < 5; ++i)
        playlist += "#EXTINF:3.0,\n" + server.url(clip, "live" + std::to_string(i) + ".mp4") + "\n";
    CHttpLiveSource source(ParserType::Pull);
    Stepping stepping(source);
    ASSERT_TRUE(isAccepted(source.Open(server.serve("live.m3u8", playlist))));

    QM2Result first = QM2_ERR_NOT_READY;
    QM2FrameInfo frame;
    // Reads by hand, because `Stepping::step` would swallow the very result that is checked here.
    ASSERT_TRUE(test::waitUntil([&] {
        source.RunStep();
        first = source.ReadVideoFrame(stepping.room, frame);
        return first != QM2_ERR_NOT_READY;
    }));
    source.Close();
    EXPECT_EQ(first, QM2_ERR_SPLITER_FRAMES_LOST);
    // Kept in order and with repeats, since all that matters is which segment was asked for first.
    std::vector<std::string> segments = server.requests();
    std::erase_if(segments, [](const std::string& path) { return !path.ends_with(".mp4"); });
    ASSERT_FALSE(segments.empty());
    EXPECT_EQ(segments.front(), "/live3.mp4");
}

// Both rounds start in the middle variant and must finish in the highest. In one the test asks for
// it after the first picture, in the other the source moves up by itself from the rate it
// measures.
TEST(CHttpLiveSource, SwitchesToTheVariantAskedForAndToTheFastestTheRateAllows) {
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic ? "automatic" : "asked for");
        Ladder ladder;
        auto source = std::make_shared<CHttpLiveSource>(ParserType::Pull);
        source->SetGlobalConfig({});
        if (automatic) {
            ASSERT_EQ(source->SetConfig({QM2_CFG_SPLITER_AUTO_BANDWIDTH, true}), QM2_OK);
        }
        ASSERT_TRUE(isAccepted(source->Open(ladder.master)));
        SourceReading reading;
        ASSERT_TRUE(readSourceToEnd(*source, reading, [&] {
            if (!automatic && reading.times.size() == 1) {
                // The value is the index of a variant and not a rate: 2 is the last of the three.
                EXPECT_EQ(source->SetConfig({QM2_CFG_SPLITER_BANDWIDTH, 2u}), QM2_OK);
            }
        }));
        source->Close();
        const Times& times = reading.times;
        EXPECT_EQ(source->currentVariant(), 2u);
        // Loopback is far faster than the highest variant, which takes over at a segment's start.
        const std::vector<std::string> fetched = ladder.fetched();
        // Guards the three-element slice taken next.
        ASSERT_GE(fetched.size(), 5u);
        EXPECT_THAT(std::vector(fetched.begin(), fetched.begin() + 3),
                    ElementsAre("/master.m3u8", "/mid.m3u8", "/mid-seg0.mp4"));
        const auto high = std::ranges::find(fetched, "/high.m3u8");
        ASSERT_NE(high, fetched.end());
        // Once the high playlist has been asked for, no segment of another variant may be
        // requested for the first time.
        for (auto path = high + 1; path != fetched.end(); ++path)
            EXPECT_TRUE(path->starts_with("/high-seg")) << *path << " after the switch";
        EXPECT_EQ(fetched.back(), "/high-seg2.mp4");
        // One timeline whatever the variant, to the end of the last segment. An automatic switch waits for the next
        // segment, so its times never run back; one asked for fetches the segment under way again.
        ASSERT_FALSE(times.empty());
        // The last of 225 pictures: 224 * 40 = 8960, one picture short of nine seconds.
        EXPECT_EQ(times.back(), 8960u);
        if (automatic) {
            EXPECT_TRUE(std::ranges::is_sorted(times));
        }
    }
}

TEST(CHttpLiveSource, AVariantAskedForAfterTheLastSegmentWasReadStillTakesOver) {
    // The source has read the whole variant and marked its end, which so far only the sound has reached.
    Ladder ladder;
    auto source = std::make_shared<CHttpLiveSource>(ParserType::Pull);
    Stepping stepping(*source);
    ASSERT_TRUE(isAccepted(source->Open(ladder.master)));
    QM2Result heard = QM2_OK;
    // Takes only the sound and leaves the pictures waiting. That produces the state under test:
    // one stream has met the end while the other still has everything before it.
    ASSERT_TRUE(test::waitUntil([&] {
        source->RunStep();
        QM2FrameInfo frame;
        // Goes on over any other result too, and stops only when there is nothing for now or the
        // end is reached.
        while ((heard = source->ReadAudioFrame(stepping.room, frame)) != QM2_ERR_NOT_READY &&
               heard != QM2_ERR_SPLITER_DATAEND) {
        }
        return heard == QM2_ERR_SPLITER_DATAEND;
    }));
    EXPECT_EQ(source->SetConfig({QM2_CFG_SPLITER_BANDWIDTH, 2u}), QM2_OK);
    // From here on the pictures are read as well, first those still waiting from the middle
    // variant.
    ASSERT_TRUE(stepping.stepToTheEnd());
    source->Close();
    // The last segment counts as the one under way, so it alone is fetched from the new variant.
    EXPECT_THAT(ladder.fetched(), ElementsAre("/master.m3u8", "/mid.m3u8", "/mid-seg0.mp4", "/mid-seg1.mp4",
                                              "/mid-seg2.mp4", "/high.m3u8", "/high-seg2.mp4"));
    const Times& times = stepping.reading.times;
    ASSERT_EQ(times.size(), 4u * 75) << "the old variant whole, then its last segment from the new one";
    // Picture 224 ends the old variant at 8960. The next one goes back to 6000, where the third
    // segment starts, so the last three seconds come twice.
    EXPECT_EQ(times[224], 8960u);
    EXPECT_EQ(times[225], 6000u);
    EXPECT_EQ(times.back(), 8960u);
}

TEST(CHttpLiveSource, AVariantAskedForWhosePlaylistIsLateTakesOverOnceItIsIn) {
    // The switch comes while the first segment is held, and that segment ends before the new variant's playlist is
    // in: every picture and sound of it has been read and the source is idle before that playlist is let through.
    Ladder ladder;
    // A held file's request is still recorded, so the test can wait until the source has asked for
    // it and then act while the answer is outstanding.
    ladder.server.hold("mid-seg0.mp4");
    ladder.server.hold("high.m3u8");
    // Number of packets in the clip's second track, its sound. It tells when the sound of one
    // segment has been taken completely.
    const std::size_t sounds = probePackets(makeMp4(mp4Clips().front())).at(1).size();
    auto source = std::make_shared<CHttpLiveSource>(ParserType::Pull);
    Stepping stepping(*source);
    ASSERT_TRUE(isAccepted(source->Open(ladder.master)));
    // Three paths are the master playlist, the middle one and its first segment, which is held.
    ASSERT_TRUE(stepping.stepUntil([&] { return ladder.fetched().size() == 3; }));
    EXPECT_EQ(source->SetConfig({QM2_CFG_SPLITER_BANDWIDTH, 2u}), QM2_OK);
    std::uint32_t position = 0;
    EXPECT_NE(source->SeekVideoFrame(position), QM2_OK) << "no seek in a variant whose segments are not known yet";
    ladder.server.release("mid-seg0.mp4");
    const SourceReading& reading = stepping.reading;
    // Waits until the whole first segment has been taken, 75 pictures and all its sound, while the
    // new playlist is still held.
    ASSERT_TRUE(stepping.stepUntil([&] { return reading.times.size() == 75 && reading.audioTimes.size() == sounds; }));
    ASSERT_EQ(stepping.step(), IBaseSource::Step::Idle) << "the segment's end was dealt with";

    ladder.server.release("high.m3u8");
    ASSERT_TRUE(stepping.stepToTheEnd());
    source->Close();
    EXPECT_EQ(source->currentVariant(), 2u);
    // No /mid-seg1.mp4: with a switch pending, the source waits for the new playlist and does not
    // go on in the old variant.
    EXPECT_THAT(ladder.fetched(), ElementsAre("/master.m3u8", "/mid.m3u8", "/mid-seg0.mp4", "/high.m3u8",
                                              "/high-seg0.mp4", "/high-seg1.mp4", "/high-seg2.mp4"));
    // Segment 0 was under way when the switch was asked for, so the new variant begins there
    // again: 75 + 225 = 300 pictures, with the time falling from 2960 to 0.
    ASSERT_EQ(reading.times.size(), 4u * 75) << "the segment under way, then the new variant's from its start";
    EXPECT_EQ(reading.times[74], 2960u);
    EXPECT_EQ(reading.times[75], 0u);
    EXPECT_EQ(reading.times.back(), 8960u);
}

TEST(CHttpLiveSource, OfTwoVariantsAskedForInQuickSuccessionTheSecondPlaysFromTheSegmentUnderWay) {
    // The first one's playlist comes in after the second was asked for, and is left behind.
    Ladder ladder(true);
    ladder.server.hold("mid-seg1.mp4");
    auto source = std::make_shared<CHttpLiveSource>(ParserType::Pull);
    Stepping stepping(*source);
    ASSERT_TRUE(isAccepted(source->Open(ladder.master)));
    // Two segments asked for means that the first is done with and the second, which is held, is
    // under way.
    ASSERT_TRUE(stepping.stepUntil([&] { return ladder.segments().size() == 2; }));
    EXPECT_EQ(source->SetConfig({QM2_CFG_SPLITER_BANDWIDTH, 2u}), QM2_OK);
    stepping.step(); // opens the high variant's playlist; the next step reads it whole
    // Overrides the request for variant 2 while its playlist is open but unread. Index 0 is the
    // low variant.
    EXPECT_EQ(source->SetConfig({QM2_CFG_SPLITER_BANDWIDTH, 0u}), QM2_OK);
    ladder.server.release("mid-seg1.mp4");
    ASSERT_TRUE(stepping.stepToTheEnd());
    source->Close();
    EXPECT_EQ(source->currentVariant(), 0u);
    // No segment of the high variant appears, and the low one joins at segment 1, which was under
    // way.
    EXPECT_THAT(ladder.segments(), ElementsAre("/mid-seg0.mp4", "/mid-seg1.mp4", "/low-seg1.mp4", "/low-seg2.mp4"));
    const Times& times = stepping.reading.times;
    // Only a lower bound: 75 from the first segment and 150 from the low variant. How much of
    // /mid-seg1.mp4 is delivered before the switch is not fixed here.
    ASSERT_GE(times.size(), 75u + 150);
    EXPECT_EQ(times[74], 2960u);
    EXPECT_EQ(times.back(), 8960u);
}

TEST(CHttpLiveSource, AVariantAskedForBeforeTheFirstSegmentPlaysFromItsStart) {
    // The step that takes the master playlist opens the middle variant's, which the next step takes whole.
    Ladder ladder(true);
    CHttpLiveSource source(ParserType::Pull);
    Stepping stepping(source);
    ASSERT_TRUE(isAccepted(source.Open(ladder.master)));
    // Stops right after the step that took the master playlist. The variants are known by then,
    // but no segment has been asked for.
    ASSERT_TRUE(test::waitUntil([&] {
        stepping.step();
        return source.variantCount() == 3;
    }));
    EXPECT_EQ(source.SetConfig({QM2_CFG_SPLITER_BANDWIDTH, 2u}), QM2_OK);
    ASSERT_TRUE(stepping.stepToTheEnd());
    source.Close();
    // With no segment under way there is nothing to continue from, so the new variant plays whole
    // and the middle one contributes no segment.
    EXPECT_THAT(ladder.segments(), ElementsAre("/high-seg0.mp4", "/high-seg1.mp4", "/high-seg2.mp4"));
    const Times& times = stepping.reading.times;
    ASSERT_EQ(times.size(), 3u * 75);
    EXPECT_EQ(times.front(), 0u);
    EXPECT_EQ(times.back(), 8960u);
}

// A seek to 4500 must land on the start of its segment at 3000 and play from there to the end,
// whether or not a switch back to the middle variant is still pending.
TEST(CHttpLiveSource, PlaysOnToTheEndFromTheSegmentSought) {
    // Switching: the way back to a variant played before, whose segments are known and whose playlist is on its way.
    for (const bool switching : {false, true}) {
        SCOPED_TRACE(switching ? "while a switch is under way" : "in one variant");
        Ladder ladder;
        // Holding the second segment of both variants keeps its pictures from being delivered
        // before the seek, which would upset the count at the end.
        ladder.server.hold("mid-seg1.mp4");
        ladder.server.hold("high-seg1.mp4");
        CHttpLiveSource source(ParserType::Pull);
        Stepping stepping(source);
        ASSERT_TRUE(isAccepted(source.Open(ladder.master)));
        ASSERT_TRUE(stepping.stepUntil([&] { return ladder.segments().size() == 2; }));
        if (switching) {
            EXPECT_EQ(source.SetConfig({QM2_CFG_SPLITER_BANDWIDTH, 2u}), QM2_OK);
            // The third segment is /high-seg1.mp4. Its request proves that the switch to the high
            // variant went through before the way back is asked for.
            ASSERT_TRUE(stepping.stepUntil([&] { return ladder.segments().size() == 3; }));
            EXPECT_EQ(source.SetConfig({QM2_CFG_SPLITER_BANDWIDTH, 1u}), QM2_OK);
        }
        ladder.server.release("mid-seg1.mp4");
        // Goes in as the time wanted and comes back as the time reached: 4500 lies in the segment
        // from 3000 to 6000, so it becomes 3000. The result says that later steps carry out the
        // seek.
        std::uint32_t position = 4500;
        EXPECT_EQ(source.SeekVideoFrame(position), QM2_ERR_ASYNC_PROC);
        EXPECT_EQ(position, 3000u);
        ASSERT_TRUE(stepping.stepToTheEnd());
        source.Close();
        // Let go only after Close, so playback cannot have needed any of it.
        ladder.server.release("high-seg1.mp4");
        EXPECT_EQ(source.currentVariant(), 1u);
        std::vector<std::string> segments = ladder.segments();
        // Only the switching round asks for this one; without it both rounds share one expected
        // list.
        std::erase(segments, "/high-seg1.mp4");
        EXPECT_THAT(segments, ElementsAre("/mid-seg0.mp4", "/mid-seg1.mp4", "/mid-seg2.mp4"));
        const Times& times = stepping.reading.times;
        ASSERT_FALSE(times.empty());
        EXPECT_EQ(times.back(), 8960u);
        // Segments 1 and 2 exactly once each. Pictures of segment 0 lie below 3000 and are not
        // counted, since the seek may cut them short.
        EXPECT_EQ(std::ranges::count_if(times, [](std::uint32_t time) { return time >= 3000; }), 2 * 75);
    }
}

// The variants cut the same nine seconds differently, three times 3 s against six times 1.5 s, so
// the index cannot be carried over. Segment 1 of the first starts at 3000 ms, which is segment 2
// of the second (2 * 1500).
TEST(CHttpLiveSource, AVariantCutIntoShorterSegmentsGoesOnAtTheTimeOfTheSegmentUnderWay) {
    using test::operator+;
    FileServer server;
    // 25 pictures a second with a key picture every 25, so each clip starts with one, and no
    // B-frames. There is no sound track.
    const test::Command pictures{"-f",   "lavfi",   "-i",      "testsrc2=rate=25:size=64x48",
                                 "-c:v", "libx264", "-preset", "ultrafast",
                                 "-g",   "25",      "-bf",     "0"};
    const fs::path longClip = test::ffmpegMake(pictures + test::Command{"-t", "3"}, ".mp4");
    const fs::path shortClip = test::ffmpegMake(pictures + test::Command{"-t", "1.5"}, ".mp4");
    // Serves a variant's playlist and returns its address, which goes into the master playlist as
    // the line after the variant's tag.
    const auto variant = [&](const std::string& level, const fs::path& clip, int count, const char* duration) {
        std::string text = "#EXTM3U\n";
        for (int i = 0; i < count; ++i)
            text += std::string("#EXTINF:") + duration + ",\n" +
                    server.url(clip, level + "-seg" + std::to_string(i) + ".mp4") + "\n";
        return server.serve(level + ".m3u8", text + "#EXT-X-ENDLIST\n");
    };
    const std::string master = server.serve(
        "master.m3u8",
        "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=300000,CODECS=\"avc1\"\n" + variant("mid", longClip, 3, "3.0") +
            "\n#EXT-X-STREAM-INF:BANDWIDTH=900000,CODECS=\"avc1\"\n" + variant("high", shortClip, 6, "1.5") + "\n");
    server.hold("mid-seg1.mp4");
    CHttpLiveSource source(ParserType::Pull);
    Stepping stepping(source);
    ASSERT_TRUE(isAccepted(source.Open(master)));
    const auto segments = [&] {
        std::vector<std::string> paths;
        for (const std::string& path : server.requests()) {
            if (path.ends_with(".mp4") && std::ranges::find(paths, path) == paths.end())
                paths.push_back(path);
        }
        return paths;
    };
    ASSERT_TRUE(stepping.stepUntil([&] { return segments().size() == 2; }));
    // Of only two variants the source started with index 0; index 1 is the one with short
    // segments.
    EXPECT_EQ(source.SetConfig({QM2_CFG_SPLITER_BANDWIDTH, 1u}), QM2_OK);
    server.release("mid-seg1.mp4");
    ASSERT_TRUE(stepping.stepToTheEnd());
    source.Close();
    EXPECT_THAT(segments(), ElementsAre("/mid-seg0.mp4", "/mid-seg1.mp4", "/high-seg2.mp4", "/high-seg3.mp4",
                                        "/high-seg4.mp4", "/high-seg5.mp4"));
    // The parser of the first segment of the new variant hears of the switch and of the move, and no other does.
    const auto starts = source.segmentStarts();
    // Two starts from the long variant and four from the short one. Entry 2 is the first after the
    // switch.
    ASSERT_EQ(starts.size(), 6u);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        EXPECT_EQ(starts[i].indexAdjusted, i == 2) << i;
        EXPECT_EQ(starts[i].sourceChanged, i == 2) << i;
    }
    // Positions follow the new variant's own durations: 2 * 1500 = 3000, then 3 * 1500 = 4500.
    EXPECT_EQ(starts[2].positionMs, 3000u);
    EXPECT_EQ(starts[3].positionMs, 4500u);
}

/// An input of the caller's that only says when the playlist that the caller writes is all there.
struct CallerInput final : IBaseIo {
    IoType type() const override { return IoType::ExternalBuf; }
    QM2Result IoOpen(const IoOpenParam&) override { return QM2_OK; }
    void IoClose() override {}
    // Hands over no bytes at all: 0 stands for nothing yet, and the end is reported once `ended`
    // is set. The text itself goes through the source's write space.
    std::int32_t IoRead(std::span<std::uint8_t>) override { return ended ? kReadEnd : 0; }
    QM2Result IoSeek(const IoSeekParam&) override { return QM2_OK; }
    void IoInterrupt(bool) override {}
    std::atomic<bool> ended = false;
};

/// A playlist with an end of `count` three-second segments, named relative to it.
std::string servePlaylist(FileServer& server, const std::string& folder, int count) {
    // Puts the clips on the server but only returns the playlist's text. The caller serves that
    // text, and has to do so under `folder`.
    const fs::path clip = makeMp4(mp4Clips().front());
    std::string text = "#EXTM3U\n";
    for (int i = 0; i < count; ++i) {
        // The folder is part of the served path but not of the name in the text, so a segment is
        // found only if names are resolved against the playlist's own address.
        server.url(clip, folder + "seg" + std::to_string(i) + ".mp4");
        text += "#EXTINF:3.0,\nseg" + std::to_string(i) + ".mp4\n";
    }
    return text + "#EXT-X-ENDLIST\n";
}

TEST(CHttpLiveSource, TakesAPlaylistThatItsCallerWritesIntoItsBuffer) {
    FileServer server;
    const std::string text = servePlaylist(server, "", 2);
    const auto input = std::make_shared<CallerInput>();
    CHttpLiveSource source(ParserType::Pull);
    Stepping stepping(source);
    // Has to be in place before Open, which would otherwise fetch the playlist from the address
    // given.
    source.setPlaylistInput(input);
    // Only its address is the source's own: the segments are named relative to it.
    ASSERT_TRUE(isAccepted(source.Open(server.serve("elsewhere.m3u8", ""))));

    const std::size_t half = text.size() / 2;
    std::span<char> room = source.playlistWriteSpace();
    ASSERT_GE(room.size(), text.size());
    std::ranges::copy(text.substr(0, half), room.begin());
    source.commitPlaylist(static_cast<std::int64_t>(half));
    // A negative count must change nothing: the second half still joins the first, as the segments
    // played at the end show.
    source.commitPlaylist(-1);
    // Asked for again after the commit, because the free space now begins behind the first half.
    room = source.playlistWriteSpace();
    std::ranges::copy(text.substr(half), room.begin());
    source.commitPlaylist(static_cast<std::int64_t>(text.size() - half));
    // The condition is always true, so this runs just to the first idle step.
    ASSERT_TRUE(stepping.stepUntil([] { return true; }));
    // All the text is there, end tag included, yet the source must not parse it before its input
    // reports the end.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(stepping.step(), IBaseSource::Step::Idle) << "the input has not said that the text is all there";
    EXPECT_TRUE(source.segmentUrls().empty());

    input->ended = true;
    ASSERT_TRUE(stepping.stepToTheEnd());
    source.Close();
    EXPECT_EQ(stepping.reading.times.size(), 2u * 75);
    // The playlist's address is missing from the requests: its text came from the buffer alone.
    EXPECT_THAT(server.requests(), ElementsAre("/seg0.mp4", "/seg1.mp4"));
}

TEST(CHttpLiveSource, ReceivesASegmentCompletelyOnlyOnceItsLastByteIsIn) {
    FileServer server;
    const std::string playlist = server.serve("list.m3u8", servePlaylist(server, "", 1));
    server.hold("seg0.mp4");
    CHttpLiveSource source(ParserType::Pull);
    Stepping stepping(source);
    EXPECT_TRUE(source.IsRecvComplete()) << "no segment input";
    ASSERT_TRUE(isAccepted(source.Open(playlist)));
    // The segment has been asked for but is held, so an input exists and is still incomplete.
    ASSERT_TRUE(stepping.stepUntil([&] { return std::ranges::count(server.requests(), "/seg0.mp4") != 0; }));
    EXPECT_FALSE(source.IsRecvComplete());
    server.release("seg0.mp4");
    // Checks after every step, idle or not, since the last byte may arrive in any of them.
    ASSERT_TRUE(test::waitUntil([&] {
        stepping.step();
        return source.IsRecvComplete();
    }));
    ASSERT_TRUE(stepping.stepToTheEnd());
    source.Close();
    EXPECT_EQ(stepping.reading.times.size(), 75u);
}

// Each parser is told its segment's index, its position and whether one was opened before it. Only
// the start mode depends on whether the source was placed on a timeline.
TEST(CHttpLiveSource, TellsEachSegmentsParserWhereTheSegmentStandsAndHowItStarts) {
    for (const bool unit : {false, true}) {
        SCOPED_TRACE(unit ? "a unit of a timeline" : "on its own");
        FileServer server;
        const std::string playlist = server.serve("list.m3u8", servePlaylist(server, "", 3));
        CHttpLiveSource source(ParserType::Pull);
        Stepping stepping(source);
        if (unit)
            source.placeOnTimeline(0, std::nullopt);
        ASSERT_TRUE(isAccepted(source.Open(playlist)));
        ASSERT_TRUE(stepping.stepToTheEnd());
        source.Close();
        const StartMode mode = unit ? StartMode::TimelineUnit : StartMode::Single;
        const auto starts = source.segmentStarts();
        ASSERT_EQ(starts.size(), 3u);
        for (std::uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(starts[i].index, i);
            EXPECT_EQ(starts[i].startMode, mode);
            EXPECT_EQ(starts[i].openedBefore, i != 0);
            // The sum of the durations before it: 0, 3000, 6000.
            EXPECT_EQ(starts[i].positionMs, 3000 * i);
            // Both flags belong to a change of variant, and this playlist has none.
            EXPECT_FALSE(starts[i].indexAdjusted || starts[i].sourceChanged);
        }
    }
}

TEST(CHttpLiveSource, FollowsAPlaylistThatHasMovedAndFindsItsSegmentsBesideIt) {
    FileServer server;
    // The text names plain seg0.mp4 and seg1.mp4, and these exist only under now/. Resolved
    // against the address first opened, they would not be found.
    server.serve("now/list.m3u8", servePlaylist(server, "now/", 2));
    CHttpLiveSource source(ParserType::Pull);
    Stepping stepping(source);
    ASSERT_TRUE(isAccepted(source.Open(server.redirect("list.m3u8", "now/list.m3u8"))));
    ASSERT_TRUE(stepping.stepToTheEnd());
    source.Close();
    EXPECT_EQ(stepping.reading.times.size(), 2u * 75);
    EXPECT_THAT(source.segmentUrls(),
                ElementsAre(::testing::EndsWith("/now/seg0.mp4"), ::testing::EndsWith("/now/seg1.mp4")));
    EXPECT_THAT(server.requests(), ElementsAre("/list.m3u8", "/now/list.m3u8", "/now/seg0.mp4", "/now/seg1.mp4"));
    // Being redirected does not count as a failure.
    EXPECT_EQ(source.playlistFailures(), 0u);
}

TEST(CHttpLiveSource, CountsAPlaylistThatCannotBeFetchedAndFails) {
    FileServer server;
    CHttpLiveSource source(ParserType::Pull);
    Stepping stepping(source);
    // The added letter turns the address into one that the server does not serve. Open still
    // accepts it; the failure shows only in a later step.
    ASSERT_TRUE(isAccepted(source.Open(server.serve("gone.m3u8", "") + "x")));
    ASSERT_TRUE(test::waitUntil([&] { return stepping.step() == IBaseSource::Step::Failed; }));
    source.Close();
    // Exactly one failure is counted by the time the source reports that it has failed.
    EXPECT_EQ(source.playlistFailures(), 1u);
}

} // namespace
} // namespace intake::testing
