// The rules and stores under a source, each on its own.
#include "engine/include/QM2Status.h"
#include "engine/plugins/StreamIntake/base/UrlKinds.h"
#include "engine/plugins/StreamIntake/buffers/CPacketBuffer.h"
#include "engine/plugins/StreamIntake/source/FrameStore.h"
#include "engine/plugins/StreamIntake/source/LiveLatency.h"
#include "engine/plugins/StreamIntake/source/PictureCadence.h"
#include "tests/support/EngineLog.h"

#include <numeric>
#include <thread>

#include <gtest/gtest.h>

namespace intake {
namespace {

TEST(UrlKinds, PickTheSourceTheInputAndTheParser) {
    // Neither scheme nor ending decides alone. An m3u8 name expects 4, 2, 1 in the https row, 12,
    // 2, 6 in the http row and 2, 1, 1 as a local path, and an sb2 file under /mnt/sdcard differs
    // from one under /tmp.
    const struct {
        const char* url;
        int source, io, parser;
    } cases[] = {
        {"TCPLiveView://tcphandle=1", 17, 15, 8},
        {"rtpliveview://tcphandle=1", 19, 14, 9},
        {"ipcamera://https://h/a", 18, 2, 10},
        {"fastipcamera://http://h", 18, 2, 10},
        {"drmipcamera://https://h", 26, 2, 16},
        {"highlights://http://h", 24, 2, 14},
        {"ipcamera://local://a", 23, 1, 13},
        {"ipcamera://ftp://h", 2, 1, 1},
        {"mqtt://a", 25, 20, 15},
        {"rawdatatool://https://h", 4, 2, 10},
        {"sdcarddatatool:///a", 2, 1, 17},
        {"https://h/a.M3U8", 4, 2, 1},
        {"http://h/a.m3u8?b", 12, 2, 6},
        {"/a.m3u8?b", 2, 1, 1},
        {"/mnt/sdcard/a.sb2", 14, 8, 5},
        {"/tmp/a.sb2", 2, 11, 1},
        {"/tmp/a.sb1", 14, 8, 5},
        {"playlist://ftp:", 0, 1, 1},
        {"multisrc://file:a", 6, 1, 1},
        {"/MultiFilesInfo_PRG1_SD.xml", 8, 1, 1},
        {"fd:3", 2, 6, 1},
    };
    // Comparing the three as one tuple shows all of them when a row fails.
    for (const auto& [url, source, io, parser] : cases)
        EXPECT_EQ(std::tuple(int(GetSourceType(url)), int(GetIoType(url)), int(GetParserType(url))),
                  std::tuple(source, io, parser))
            << url;
}

class Latency : public ::testing::Test {
protected:
    /// The video stays away long enough to count, and comes back.
    void stall() {
        // Two failed reads 301 ms apart, then a successful one. adaptBuffer runs last, once the
        // stall is complete.
        latency.videoRead(false, now);
        latency.videoRead(false, now += 301);
        latency.videoRead(true, now);
        latency.adaptBuffer(now, kGopMs);
    }
    // The pause comes before each stall, so stalls follow one another every apartMs + 301 ms.
    void stall(int times, std::uint32_t apartMs = 0) {
        for (; times > 0; --times) {
            pass(apartMs);
            stall();
        }
    }
    // Moves the clock on and lets the rule look at it, with no stall in between.
    void pass(std::uint32_t timeMs) { latency.adaptBuffer(now += timeMs, kGopMs); }

    static constexpr std::uint32_t kGopMs = 3000;
    std::uint32_t now = 1;
    // Declared before latency, which is built from it and from log; members are initialised in the
    // order of their declaration.
    BufferLevels levels{._bReadFrameImmediately = true};
    std::vector<std::uint32_t> messages;
    SourceLog log;
    LiveLatency latency{levels, log, [this](std::uint32_t message) { messages.push_back(message); }};
};

TEST_F(Latency, BuffersMoreAfterRepeatedStallsAndLessAfterCalm) {
    // Three stalls take 903 ms, and the pause of 5001 ms then puts them out of the five-second
    // window. The next three count afresh, and the single one after them is the fourth.
    stall(3);
    pass(5001);
    stall(3);
    EXPECT_TRUE(levels._bReadFrameImmediately) << "never four within five seconds";
    stall(1);
    EXPECT_FALSE(levels._bReadFrameImmediately);
    stall(4);
    EXPECT_EQ(levels._dwVArrayCanPlayLen, 1200U);
    // However many stalls follow, the level expected is 3000, the same as kGopMs.
    stall(40);
    EXPECT_EQ(levels._dwVArrayCanPlayLen, 3000U);

    // Eight calm spells bring the level from 3000 to 600, on average 300 each. Only the ninth goes
    // back to reading frames immediately.
    for (int spell = 0; spell < 8; ++spell)
        pass(30001);
    EXPECT_EQ(levels._dwVArrayCanPlayLen, 600U);
    EXPECT_FALSE(levels._bReadFrameImmediately);
    pass(30001);
    EXPECT_TRUE(levels._bReadFrameImmediately);
}

TEST_F(Latency, KeepsABufferForGoodWhenEveryKeyFrameStalls) {
    // A pause of 2699 ms and a stall of 301 ms make 3000, exactly one stall for each group of
    // pictures.
    stall(5, kGopMs - 301);
    EXPECT_TRUE(latency.needsBuffer());
    pass(30001);
    pass(30001);
    // Two calm spells have not lifted the need, and asking for it to end is refused as well.
    EXPECT_FALSE(latency.setNeedBuffer(false));
    EXPECT_FALSE(levels._bReadFrameImmediately);
}

TEST_F(Latency, SpeedsUpOnceWhenBehindForTwoSecondsAndBackOnce) {
    latency.setNeedBuffer(true); // Between 800 and 900 nothing changes.
    // Switching the buffer on sends a message of its own, which must not count below.
    messages.clear();
    // The 799 at tick 1500 falls below 800 and starts the wait again, so it runs from 1600. At
    // 3600 exactly 2000 ms have passed, which is not yet enough.
    const std::pair<std::uint32_t, std::uint32_t> spans[] = {{0, 900}, {1500, 799}, {1600, 900}, {3600, 950}};
    for (const auto& [tick, span] : spans)
        latency.adaptSpeed(tick, span, 1000);
    EXPECT_TRUE(messages.empty());
    // At 3601 the first 950 speeds up and the second repeats nothing; 850 lies between the limits,
    // 799 goes back to normal, and 700 adds nothing.
    for (const std::uint32_t span : {950, 950, 850, 799, 700})
        latency.adaptSpeed(3601, span, 1000);
    EXPECT_EQ(messages, (std::vector<std::uint32_t>{QM2_MESSAGE_AUDIO_SPEED_UP, QM2_MESSAGE_AUDIO_SPEED_NORMAL}));
}

TEST_F(Latency, TellsThePlayerToPlayAtNormalSpeedWheneverBufferingIsSwitchedOn) {
    for (const bool need : {true, false, true})
        latency.setNeedBuffer(need);
    // Two messages for the two times it is switched on; switching it off in between sends none.
    EXPECT_EQ(messages, (std::vector<std::uint32_t>{QM2_MESSAGE_AUDIO_SPEED_NORMAL, QM2_MESSAGE_AUDIO_SPEED_NORMAL}));
}

TEST(LatencyLog, GivesTheMessageThatItSends) {
    BufferLevels levels;
    const SourceLog log(SourceLog::kNormal);
    LiveLatency latency{levels, log, [](std::uint32_t) {}};
    const std::string lines = test::engineLog([&] { latency.setNeedBuffer(true); });
    // The newline in the text looked for pins the end of the number, so a longer one would not
    // match.
    EXPECT_NE(lines.find("send msg speed audio 0x8018\n"), std::string::npos) << lines;
}

TEST(BufferLevels, FollowTheSpeedAndTheMaximum) {
    BufferLevels levels;
    // Speeds of 8.0 and 8.001 show that a limit belongs to the lower step. The return to 1.0 at
    // the end shows that the level comes down again.
    for (const auto& [speed, canPlay] :
         {std::pair{4.001F, 600U}, {8.0F, 20000U}, {8.001F, 40000U}, {32.0F, 70000U}, {1.0F, 600U}}) {
        levels.fitToSpeed(speed);
        EXPECT_EQ(levels._dwVArrayCanPlayLen, canPlay) << speed;
    }
    // The buffer is full at exactly 20000 and not one below.
    EXPECT_FALSE(levels.isFull({true, true, 20000, 19999}));
    EXPECT_TRUE(levels.isFull({true, true, 20000, 20000}));
    levels.maxBufferMs = 5000;
    levels.setPlayingTime(10000);
    // The 10000 asked for is cut to 4000, which is 1000 below the maximum just set.
    EXPECT_EQ(levels._dwAArrayCanPlayLen, 4000U);
}

TEST(PictureCadence, WaitsForTheNextPictureOnlyOfASparseStream) {
    constexpr std::uint32_t kLevelMs = 100;
    const struct {
        const char* name;
        std::vector<std::uint32_t> startsMs;
        std::uint32_t sparseMs;
    } cases[] = {
        {"a picture a second", {0, 1000, 2000}, 1000},
        {"ordinary", {0, 40, 80}, 0},
        {"at the level", {0, 100, 200}, 0},
        {"one hole", {0, 40, 5040}, 0},
        {"too few to tell", {0, 1000}, 0},
    };
    // A sparseMs of 0 means the stream does not count as sparse. In "one hole" the intervals are
    // 40 and 5000, and a single long one must not be enough.
    for (const auto& [name, startsMs, sparseMs] : cases) {
        PictureCadence cadence;
        for (const std::uint32_t startMs : startsMs)
            cadence.arrived(startMs, 10'000 + startMs);
        const std::uint32_t lastArrival = 10'000 + startsMs.back();
        EXPECT_EQ(cadence.sparseIntervalMs(kLevelMs), sparseMs) << name;
        // With a picture a second the last arrives at 12,000, and the next is awaited up to 12,000
        // + 1000 + 100 = 13,100; at 13,101 it is overdue.
        EXPECT_EQ(cadence.awaitsNext(kLevelMs, lastArrival + sparseMs + kLevelMs), sparseMs != 0) << name;
        EXPECT_FALSE(cadence.awaitsNext(kLevelMs, lastArrival + sparseMs + kLevelMs + 1)) << name << ": overdue";
    }
}

TEST(FrameStore, CutsALiveBacklogOnlyWhenTwoFramesOrMoreGo) {
    // Key frames are K, 40 ms apart; the cut goes on from the first key frame within the limit of the newest picture.
    const std::tuple<std::string, std::uint32_t, std::optional<std::uint32_t>, std::size_t> cases[] = {
        {"KPK", 80, std::nullopt, 3}, {"KPPK", 120, 120, 2}, {"KPPKPPK", 100, 240, 2}, {"PPKP", 120, 80, 3}};
    // In KPPKPPK the newest picture is at 240. The key frame at 120 is 120 ms behind it, more than
    // the limit of 100, so the cut goes to the one at 240. In KPK only one frame lies between the
    // key frames, so nothing is cut.
    for (const auto& [pictures, limitMs, cutMs, left] : cases) {
        FrameStore store;
        for (std::size_t i = 0; i < pictures.size(); ++i)
            store.video.push(store.makePacket({FrameKind::Video, {}, std::uint32_t(40 * i), 40, pictures[i] == 'K'}));
        EXPECT_EQ(store.flushLive(limitMs, fourcc::kH264), cutMs) << pictures;
        EXPECT_EQ(store.video.frameCount(), left) << pictures;
    }
}

TEST(FrameStore, SetsWhatALiveViewSkipsAsideForARecorder) {
    FrameStore store;
    // With this set, skipped frames stay in the arrays as SetAside packets instead of leaving
    // them.
    store.keepsSkipped = true;
    const std::string pictures = "PKPPKPPK";
    for (std::uint32_t i = 0; i < pictures.size(); ++i) {
        store.video.push(store.makePacket({FrameKind::Video, {}, 40 * i, 40, pictures[i] == 'K'}));
        // Sound packets are all pushed as key frames, which is why kinds shows them as K.
        store.audio.push(store.makePacket({FrameKind::Audio, {}, 40 * i + 10, 40, 1}));
    }
    const auto kinds = [](const FrameArray& array) {
        std::string all;
        for (const MediaPacket& packet : array)
            all += packet.kind == PacketKind::SetAside ? 'S' : packet.isKeyFrame() ? 'K' : 'P';
        return all;
    };
    // The view goes on from the newest key frame; the frames in between stay, in their order, for the recorder alone.
    EXPECT_EQ(store.flushLive(100, fourcc::kH264), 240U);
    EXPECT_EQ(kinds(store.video), "PKSSSSSK");
    EXPECT_EQ(kinds(store.audio), "KSSSSSSK");
    // Packets set aside are not counted as frames, yet the span still runs from the first start at
    // 0 to the last at 280.
    EXPECT_EQ(store.video.frameCount(), 3U);
    EXPECT_EQ(store.video.spanMs(), 280U);

    // The leading picture at 0 is no key frame and is set aside, so the view starts at 40.
    EXPECT_EQ(store.skipToKeyFrame(), 40U);
    EXPECT_EQ(kinds(store.video), "SKSSSSSK");
    // Unlike skipping, this also removes what was set aside.
    store.dropFrames();
    EXPECT_TRUE(store.video.empty());
    EXPECT_TRUE(store.audio.empty());
}

TEST(FrameStore, MarksAChangeOfSourceAndCutsForAnotherVariant) {
    FrameStore store;
    // Frames start at 100 to 900, with key pictures at 400 and 800.
    for (std::uint32_t timeMs = 100; timeMs < 1000; timeMs += 100) {
        store.video.push(store.makePacket({FrameKind::Video, {}, timeMs, 100, timeMs % 400 == 0}));
        store.audio.push(store.makePacket({FrameKind::Audio, {}, timeMs + 10, 100, 1}));
    }
    // No key picture starts at 801 or later, so there is no place for a change. From 500 the next
    // one is at 800, and the mark goes just before it in both arrays.
    EXPECT_FALSE(store.markSourceChange(801, true));
    ASSERT_TRUE(store.markSourceChange(500, true));
    EXPECT_EQ((store.video.firstFrameFrom(800) - 1)->kind, PacketKind::SourceChange);
    EXPECT_EQ((store.audio.firstFrameFrom(800) - 1)->kind, PacketKind::SourceChange);

    EXPECT_EQ(store.cutAtKeyFrame(), 400U);
    // All from the key picture at 400 on is gone: pictures at 100, 200 and 300 remain, and sound
    // at 110, 210 and 310.
    EXPECT_EQ(store.video.lastTime(), 300U);
    EXPECT_EQ(store.audio.frameCount(), 3U);
}

TEST(CPktBuffer, UsesABlockAgainOnceItsPacketsAreGone) {
    CPktBuffer pool(1000, 2);
    auto first = pool.Alloc(600);
    // The first block of 1000 has only 400 left, so this takes the second and last one. Another
    // 600 fits in neither, while 400 still does.
    auto second = pool.Alloc(600);
    EXPECT_FALSE(pool.Alloc(600)) << "the limit";
    EXPECT_TRUE(pool.Alloc(400));

    const std::uint8_t* place = first.bytes().data();
    // Lets go of the packet in the first block, whose place the next request must get.
    first = {};
    EXPECT_EQ(pool.Alloc(600).bytes().data(), place);
    // A request larger than the block size is served as well, without going over two blocks.
    EXPECT_EQ(pool.Alloc(5000).bytes().size(), 5000U);
    EXPECT_EQ(pool.blockCount(), 2U);
}

TEST(CPacketBuffer, GivesBackWhatItHoldsAndSaysWhatIsMissing) {
    CPacketBuffer buffer;
    ASSERT_EQ(buffer.Initialise(4, 40), QM2_OK);
    Bytes written(100), read(100);
    std::iota(written.begin(), written.end(), 0);
    std::size_t count = 0;
    ASSERT_EQ(buffer.Write(written), QM2_OK);
    // The 100 bytes fill two chunks of 40 and leave 20 in a third, which is held back until the
    // chunk is marked.
    EXPECT_EQ(buffer.Read(read, count), QERR_HTTP_DATA_NOT_READY);
    EXPECT_EQ(count, 80U) << "the third chunk is not full yet";

    buffer.MarkChunk(true);
    buffer.Seek(SeekOrigin::Current, -80);
    EXPECT_EQ(buffer.Read(read, count), QM2_OK);
    EXPECT_EQ(read, written);
    EXPECT_EQ(buffer.Read(read, count), QERR_HTTP_EOF);

    // Writing goes on at 1000 while the reader stands at 100, so the bytes between are missing.
    buffer.ResetWritePos(SeekOrigin::Begin, 1000);
    buffer.Write(written);
    EXPECT_TRUE(buffer.IsDataMissing());
    buffer.Seek(SeekOrigin::Begin, 1010);
    // The end at 1030 leaves 20 bytes from 1010, and byte 1010 is written[10], whose value is 10.
    buffer.SetEndPos(1030);
    EXPECT_FALSE(buffer.IsDataMissing());
    EXPECT_EQ(buffer.Read(read, count), QM2_OK);
    EXPECT_EQ(std::pair(count, int{read[0]}), std::pair(std::size_t{20}, 10));
}

TEST(CPacketBuffer, RecyclesBehindItsReaderAndNeverLocksAnotherThreadOut) {
    CPacketBuffer buffer;
    ASSERT_EQ(buffer.Initialise(8, 10), QM2_OK);
    std::span<std::uint8_t> room;
    // Eight chunks of 10 are now full, so there is no room to hand out until something is read.
    ASSERT_EQ(buffer.Write(Bytes(80)), QM2_OK);
    ASSERT_EQ(buffer.RequestWrite(room), QERR_HTTP_DATA_NOT_READY);

    // Far more than the buffer holds, so this write waits for the reader again and again and ends
    // only by being aborted.
    std::jthread writer([&] { EXPECT_EQ(buffer.Write(Bytes(100'000)), QERR_ABORTED); });
    Bytes read(25);
    // Reading 1000 bytes from a store of 80 works only if chunks behind the reader are used again.
    // A read may bring nothing while the writer is behind; the loop then simply tries again.
    for (std::size_t total = 0, count = 0; total < 1000; total += count)
        buffer.Read(read, count);
    // Releases the waiting writer. The thread joins when it goes out of scope, before the buffer
    // is destroyed, and without this call that join would not return.
    buffer.Discard();
}

} // namespace
} // namespace intake
