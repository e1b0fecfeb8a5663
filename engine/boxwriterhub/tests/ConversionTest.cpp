/*
 * Converts streams of raw records through the proxy functions and judges the MP4 files with
 * ffmpeg. The fixture turns a generated feed into records in `raw`, and `convert` writes such
 * bytes to a scratch file and runs the conversion into `file`. A test may first replace the
 * records, cut them short or set another callback. Progress gathers in `percents` through the
 * callback that the constructor sets.
 */
#include "Feed.h"
#include "base/ByteWriter.h"
#include "base/Files.h"

namespace test {
namespace {

using namespace ::testing;
using namespace trb;

class RawConversion : public Test {
protected:
    RawConversion() {
        KX_mp4mux_proxy_set_callback(handle, [this](int percent) { percents.push_back(percent); });
        // It begins in the middle of a group of pictures.
        record(feed, std::span(feed.frames).subspan(1));
    }
    ~RawConversion() override { KX_mp4mux_proxy_uninit(handle); }

    // Starts `raw` afresh, so a test can call it again for another feed. Setup records come first,
    // then the frames.
    void record(const Feed& source, std::span<const Feed::Frame> frames) {
        raw.clear();
        const zr::Bytes codecs{1, 0, 0, 0, 1, 0, 0, 0};
        append(5, false, 0, zr::Bytes(4));
        append(4, false, 0, codecs, source.videoConfig);
        append(3, false, 0, codecs, source.audioConfig);
        append(99, false, 0, codecs);
        // Stamps begin at 5000, not at 0, while the test of the holes expects times in the file
        // that begin at 0.
        for (const Feed::Frame& frame : frames)
            append(frame.video ? 2 : 1, frame.key, 5000 + frame.timeMs, frame.data);
        zr::Bytes size;
        zr::ByteWriter(size).littleEndian(raw.size(), 4);
        // The total is known only now. A record's header takes 1 + 1 + 2 + 4 + 4 + 4 = 16 bytes,
        // so offset 16 is the body of the first record, which was filled with four zeros to hold
        // the place.
        std::ranges::copy(size, raw.begin() + 16);
    }

    // The size field counts `body` and `more` together, so that a setup can be written in two
    // parts without joining them first.
    void append(uint8_t type, bool key, uint32_t timeMs, zr::ByteView body, zr::ByteView more = {}) {
        zr::ByteWriter out(raw);
        out.u8(type).u8(key).u16le(kPictureMs).littleEndian(body.size() + more.size(), 4).u32le(timeMs).u32le(0);
        out.bytes(body).bytes(more);
    }

    bool convert(zr::ByteView bytes) {
        const auto source = scratchFile(".raw");
        zr::writeFile(source, zr::asText(bytes));
        return KX_mp4mux_proxy_startdumpconvert(handle, source, file);
    }

    const Feed feed{{.frames = 100}, SoundKind::RawAac};
    const std::filesystem::path file = scratchFile(".mp4");
    Mp4MuxManager* const handle = KX_mp4mux_proxy_init();
    zr::Bytes raw;
    std::vector<int> percents;
};

TEST_F(RawConversion, WritesAllFromTheFirstKeyFrame) {
    ASSERT_TRUE(convert(raw));
    const auto hashes = ffmpegFrameHashes(feed.clip);
    // Pictures 1 to 24 depend on the key frame that was dropped, so the file begins with picture
    // 25. The 75 pictures left, at 40 ms each, make the 3 seconds below.
    EXPECT_THAT(ffmpegFrameHashes(file), ElementsAreArray(hashes.begin() + 25, hashes.end()));
    EXPECT_EQ(ffmpegComplaints(file), "");
    EXPECT_NEAR(secondsOf(file), 3, 0.04);
    EXPECT_NEAR(pitchOf(ffmpegSound(file, 16000), 16000), kToneHz, 5);
    // Finding no neighbours where the first is greater or equal means that the percentages rise
    // strictly.
    EXPECT_EQ(std::ranges::adjacent_find(percents, std::greater_equal()), percents.end());
    EXPECT_EQ(percents.back(), 100);
}

TEST_F(RawConversion, KeepsWhatComesBeforeACut) {
    ASSERT_TRUE(convert(zr::ByteView(raw).first(raw.size() * 3 / 4)));
    EXPECT_EQ(ffmpegComplaints(file), "");
    // Three quarters of 4 seconds, less the first second without a key frame, make 2. The
    // tolerance is wide because bytes are not spread evenly over time.
    EXPECT_NEAR(secondsOf(file), 2, 0.3);
}

/// The times of the frames of one kind, in seconds.
std::vector<double> secondsOf(const Feed& feed, bool video) {
    std::vector<double> seconds;
    for (const Feed::Frame& frame : feed.frames) {
        if (frame.video == video)
            seconds.push_back(frame.timeMs / 1000.0);
    }
    return seconds;
}

TEST_F(RawConversion, KeepsTheHolesOfTheStreamWhereTheyAre) {
    constexpr int32_t kHoleMs = 60'000;
    const struct {
        const char* name;
        // Sound from this time on is dropped. The feed lasts 250 * 40 ms = 10 s, so 10'000 keeps
        // it all.
        uint32_t soundEndsMs;
        // Decides which track leaps first. From 2000 on, the picture at 2000 comes before the
        // sound at 2048; from 2041 on, that sound comes before the picture at 2080. At 7000 the
        // sound has been silent for about 6 s, longer than `kMaxTrackDistance` in Timeline.cpp.
        uint32_t holeAtMs;
        bool inSound;
    } cases[] = {
        {"in the pictures, after the sound fell silent", 1000, 1500, false},
        {"in the pictures, long after the sound fell silent", 1000, 7000, false},
        {"in both, the pictures coming back first", 10'000, 2000, true},
        {"in both, the sound coming back first", 10'000, 2041, true},
    };
    const Feed steady({.frames = 250}, SoundKind::RawAac);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Feed holed = steady;
        std::erase_if(holed.frames, [&](auto& frame) { return !frame.video && frame.timeMs >= test.soundEndsMs; });
        for (Feed::Frame& frame : holed.frames) {
            if (frame.timeMs >= test.holeAtMs && (frame.video || test.inSound))
                frame.timeMs += kHoleMs;
        }
        record(holed, holed.frames);
        ASSERT_TRUE(convert(raw));

        EXPECT_THAT(packetTimes(file, "v"), Pointwise(DoubleNear(0.001), secondsOf(holed, true)));
        EXPECT_THAT(packetTimes(file, "a"), Pointwise(DoubleNear(0.001), secondsOf(holed, false)));
    }
}

TEST_F(RawConversion, LeavesNoFileWhenCancelled) {
    // Replaces the constructor's callback and cancels from within the conversion, once a good part
    // of the source has been read.
    KX_mp4mux_proxy_set_callback(handle, [this](int percent) {
        if (percent > 60)
            KX_mp4mux_proxy_canceldumpconvert(handle);
    });
    EXPECT_FALSE(convert(raw));
    EXPECT_FALSE(exists(file));
}

TEST_F(RawConversion, FailsOnBrokenRecordsAndFiles) {
    const zr::Bytes good = raw;
    // Each record is put in front of a good stream, so the failure must come from that record.
    // Three bytes, for instance, are fewer than the eight of `codecs` with which `record` begins a
    // setup of type 4.
    const std::pair<uint8_t, size_t> records[] = {{5, 4}, {4, 3}, {4, 20}, {4, 8 + 2048}, {2, 307201}};
    for (const auto& [type, size] : records) {
        raw.clear();
        append(type, false, 0, zr::Bytes(size, type == 5 ? 0 : 1));
        zr::ByteWriter(raw).bytes(good);
        EXPECT_FALSE(convert(raw)) << int{type} << " of " << size;
    }
    EXPECT_FALSE(KX_mp4mux_proxy_startdumpconvert(handle, scratchFile(".raw"), file));
    // A directory now stands at the destination, so even good records cannot be written there.
    std::filesystem::create_directory(file);
    EXPECT_FALSE(convert(good));
}

} // namespace
} // namespace test
