/*
 * Holds the engine's pictures against what ffmpeg makes of the same clip. The decoding cases pull
 * pictures straight from an output stream and compare their MD5 hashes, in order and number. The
 * live views go through a PlayerDriver instead and are judged by screenshots, reported widths and
 * logged states. In both, the feed is started as live or as a recording before the player opens
 * its address.
 */
#include "Rig.h"
#include "base/Crypto.h"
#include "engine/include/QM2MediaOutputStream.h"
#include "tests/support/Desktop.h"
#include "tests/support/Environment.h"

#include <fstream>

using namespace test;
namespace fs = std::filesystem;

namespace {

// Raw H.264 and H.265 streams can be joined byte by byte, so the size changes in the middle of the
// file without a new container. The extension is kept because it tells the codec.
fs::path twoSizes(VideoCodec codec) {
    const fs::path first = makeVideoClip({.codec = codec, .frames = 25, .bFrames = 2});
    const fs::path joined = scratchFile(first.extension());
    std::ofstream(joined) << std::ifstream(first).rdbuf()
                          << std::ifstream(makeVideoClip({codec, 480, 272, 25})).rdbuf();
    return joined;
}

// Noise at a low quantizer, with each picture a key frame, makes pictures of more than 1 MiB on
// average. The check fails if an encoder packs them smaller, as the case would then prove nothing.
fs::path hugeKeyFrames() {
    const fs::path clip =
        ffmpegMake({"-f", "lavfi", "-i", "color=gray:s=1280x720:r=25,noise=alls=100:allf=t", "-frames:v", "3",
                    "-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset", "ultrafast", "-qp", "8", "-g", "1"},
                   ".h264");
    EXPECT_GT(file_size(clip) / 3, 1 << 20);
    return clip;
}

/// Reads the stream as fast as it comes, so that no picture can be late.
std::vector<std::string> hashesOfAllPictures(IQM2MediaOutputStream& stream) {
    std::vector<std::string> hashes;
    std::vector<uint8_t> sound(1 << 16);
    // Each pass takes one sound frame, which is dropped, and then pictures until none is ready.
    // Any result but the end of the video, even an error, leads to another pass, so a broken
    // stream shows up as a wait that fails and a list that is too short.
    EXPECT_TRUE(waitUntil([&] {
        QM2FrameInfo soundFrame;
        stream.ReadAudioFrame(sound, soundFrame);
        QM2Picture picture;
        QM2FrameTime time;
        QM2Result result = QM2_OK;
        while ((result = stream.ReadVideoFrame(&picture, time)) == QM2_OK)
            hashes.push_back(
                zr::crypto::toHex(zr::crypto::md5({static_cast<const char*>(picture.data), picture.info.dwLength})));
        return result == QM2_ERR_MEDIASTREAM_VIDEOEND;
    }));
    return hashes;
}

// The clip is a function so that it is made when its test runs, not when the table is set up. The
// name becomes part of the test's name and must be unique.
struct Case {
    const char* name;
    fs::path (*clip)();
    const char* sound;
};

// 322 by 186 is no multiple of H.264's 16-pixel blocks, so the decoded picture has to be cropped
// to its true size.
const Case kCases[] = {
    {"H264", [] { return makeVideoClip(); }, "alaw"},
    {"H265", [] { return makeVideoClip({.codec = VideoCodec::H265}); }, "none"},
    {"H264WithBFrames", [] { return makeVideoClip({.bFrames = 3}); }, "none"},
    {"H265WithBFrames", [] { return makeVideoClip({.codec = VideoCodec::H265, .bFrames = 3}); }, "ulaw"},
    {"OddSize", [] { return makeVideoClip({.width = 322, .height = 186}); }, "alaw"},
    {"H264SizeChange", [] { return twoSizes(VideoCodec::H264); }, "alaw"},
    {"H265SizeChange", [] { return twoSizes(VideoCodec::H265); }, "none"},
    {"HugeKeyFrames", hugeKeyFrames, "alaw"},
};

class Decoding : public testing::TestWithParam<Case> {};

} // namespace

TEST_P(Decoding, GivesFfmpegsPicturesInOrderToTheLast) {
    const fs::path clip = GetParam().clip();
    const auto expected = ffmpegFrameHashes(clip);
    Camera camera(clip, GetParam().sound);

    const auto hub = openEngine();
    const auto stream =
        modulehub::create<IQM2MediaOutputStream>(hub.get(), fourcc::kOutputStream, fourcc::kOutputStream);
    stream->SetConfig({QM2_CFG_MODULEHUB_HDL, hub.get()});
    stream->SetConfig({QM2_CFG_DISPLAY_FISHEYE_MODE, 1}); // for planes instead of a handle
    // The camera loops its clip, so the recording must last exactly one pass: 50 pictures give
    // 2000 ms. A longer one would bring the first pictures again.
    stream->SetConfig(camera.feed.startRecording(expected.size() * kFrameMs));
    ASSERT_EQ(stream->Open(camera.feed.url()), QM2_OK);
    QM2ClipInfo info;
    ASSERT_TRUE(waitUntil([&] { return stream->GetClipInfo(info) == QM2_OK; }));

    EXPECT_EQ(hashesOfAllPictures(*stream), expected);
}

INSTANTIATE_TEST_SUITE_P(Engine, Decoding, testing::ValuesIn(kCases), [](const auto& each) { return each.param.name; });

// At a width of 480 the picture is 270 high, which leaves 30 rows of the window for the bars. The
// saved picture is held against the same image, so it has the window's size and not the video's.
TEST(LiveView, ShowsAndSavesThePictureScaledToItsWindow) {
    const fs::path clip = ffmpegMake({"-f", "lavfi", "-i", "smptebars=s=1280x720:r=25,gblur=sigma=4", "-frames:v", "25",
                                      "-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset", "ultrafast", "-qp", "10"},
                                     ".h264");
    // The wide picture keeps its shape in the taller window, between bars above and below.
    const Image expected = Image::load(clip, "scale=480:270:flags=bilinear,pad=480:300:0:14");
    Camera camera(clip, "none");
    const Desktop& screen = desktop();
    const PlayerWindow window({100, 50, 480, 300});
    PlayerDriver driver(window);
    camera.feed.startLive();
    ASSERT_TRUE(driver.play(camera.feed.url()));

    EXPECT_TRUE(waitUntil([&] { return psnr(screen.screenshot(window.area()), expected) >= 30; }));
    ASSERT_TRUE(driver.waitFor(QM2_STATE_PLAYER_VIDEO_RENDERING));
    EXPECT_EQ(driver.log().last(QM2_STATE_PLAYER_VIDEO_RENDERING)->dwWidth, 1280);

    const fs::path snapshot = scratchFile(".jpg");
    ASSERT_EQ(driver->GetLastPlayedFrame(snapshot, 0), QM2_OK);
    EXPECT_GE(psnr(Image::load(snapshot), expected), 30);

    // A paused picture comes back after another window has covered it.
    ASSERT_EQ(driver->Pause(), QM2_OK);
    // This window has no name and is gone at the end of the statement. The paused player gets no
    // new picture to draw over the gap, so it must draw the last one again.
    PlayerWindow{window.area()};
    EXPECT_TRUE(waitUntil([&] { return psnr(screen.screenshot(window.area()), expected) >= 30; }));
}

TEST(LiveView, FollowsAChangeOfSize) {
    Camera camera(twoSizes(VideoCodec::H264), "alaw");
    PlayerDriver driver([](const QM2Picture&) {});
    camera.feed.startLive();
    ASSERT_TRUE(driver.play(camera.feed.url()));

    // Waiting for 480 first shows the change within the clip; 320 after it shows the change back
    // when the loop starts over.
    for (const uint32_t width : {480, 320}) {
        EXPECT_TRUE(waitUntil([&] {
            const auto rendering = driver.log().last(QM2_STATE_PLAYER_VIDEO_RENDERING);
            return rendering && rendering->dwWidth == width;
        })) << width;
    }
    EXPECT_TRUE(driver.log().sawMessage(QM2_MESSAGE_VIDEO_CHANGED));
    EXPECT_FALSE(driver.log().saw(QM2_STATE_PLAYER_STOPPED));
}

TEST(LiveView, PlaysAPictureASecondWithoutBuffering) {
    const fs::path clip = ffmpegMake({"-f", "lavfi", "-i", "testsrc2=s=704x576:r=1", "-frames:v", "8", "-pix_fmt",
                                      "yuv420p", "-c:v", "libx264", "-preset", "ultrafast", "-g", "4", "-bf", "0"},
                                     ".h264");
    Camera camera(clip, "none");
    std::atomic<int> pictures = 0;
    PlayerDriver driver([&](const QM2Picture&) { ++pictures; });
    camera.feed.startLive();
    ASSERT_TRUE(driver.play(camera.feed.url()));
    ASSERT_TRUE(waitUntil([&] { return pictures >= 2; }));

    // Buffering at the start is allowed. From here on, four more pictures have to come, a second
    // apart, without any.
    driver.log().clear();
    ASSERT_TRUE(waitUntil([&] { return pictures >= 6; }));
    EXPECT_TRUE(driver.log().saw(QM2_STATE_PLAYER_PLAYING));
    EXPECT_FALSE(driver.log().saw(QM2_STATE_PLAYER_BUFFERING));
    EXPECT_EQ(driver.state(), QM2_STATE_PLAYER_PLAYING);
}
