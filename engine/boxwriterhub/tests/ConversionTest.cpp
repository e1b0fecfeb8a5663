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
        const zr::Bytes codecs{1, 0, 0, 0, 1, 0, 0, 0};
        append(5, false, 0, zr::Bytes(4));
        append(4, false, 0, codecs, feed.videoConfig);
        append(3, false, 0, codecs, feed.audioConfig);
        append(99, false, 0, codecs);
        // It begins in the middle of a group of pictures.
        for (const Feed::Frame& frame : std::span(feed.frames).subspan(1))
            append(frame.video ? 2 : 1, frame.key, 5000 + frame.timeMs, frame.data);
        zr::Bytes size;
        zr::ByteWriter(size).littleEndian(raw.size(), 4);
        std::ranges::copy(size, raw.begin() + 16);
    }
    ~RawConversion() override { KX_mp4mux_proxy_uninit(handle); }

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
    EXPECT_THAT(ffmpegFrameHashes(file), ElementsAreArray(hashes.begin() + 25, hashes.end()));
    EXPECT_EQ(ffmpegComplaints(file), "");
    EXPECT_NEAR(secondsOf(file), 3, 0.04);
    EXPECT_NEAR(pitchOf(ffmpegSound(file, 16000), 16000), kToneHz, 5);
    EXPECT_EQ(std::ranges::adjacent_find(percents, std::greater_equal()), percents.end());
    EXPECT_EQ(percents.back(), 100);
}

TEST_F(RawConversion, KeepsWhatComesBeforeACut) {
    ASSERT_TRUE(convert(zr::ByteView(raw).first(raw.size() * 3 / 4)));
    EXPECT_EQ(ffmpegComplaints(file), "");
    EXPECT_NEAR(secondsOf(file), 2, 0.3);
}

TEST_F(RawConversion, LeavesNoFileWhenCancelled) {
    KX_mp4mux_proxy_set_callback(handle, [this](int percent) {
        if (percent > 60)
            KX_mp4mux_proxy_canceldumpconvert(handle);
    });
    EXPECT_FALSE(convert(raw));
    EXPECT_FALSE(exists(file));
}

TEST_F(RawConversion, FailsOnBrokenRecordsAndFiles) {
    const zr::Bytes good = raw;
    const std::pair<uint8_t, size_t> records[] = {{5, 4}, {4, 3}, {4, 20}, {4, 8 + 2048}, {2, 307201}};
    for (const auto& [type, size] : records) {
        raw.clear();
        append(type, false, 0, zr::Bytes(size, type == 5 ? 0 : 1));
        zr::ByteWriter(raw).bytes(good);
        EXPECT_FALSE(convert(raw)) << int{type} << " of " << size;
    }
    EXPECT_FALSE(KX_mp4mux_proxy_startdumpconvert(handle, scratchFile(".raw"), file));
    std::filesystem::create_directory(file);
    EXPECT_FALSE(convert(good));
}

} // namespace
} // namespace test
