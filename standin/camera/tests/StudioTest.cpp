// The cameras' looped clips, judged by what ffmpeg shows of the same clip.
#include "standin/camera/media/Studio.h"
#include "base/Files.h"
#include "tests/support/Environment.h"
#include "tests/support/Media.h"

#include <algorithm>
#include <gmock/gmock.h>

using namespace test;

namespace {

/// Of each picture that ffmpeg shows, in the order of decoding: its place among them in the order of showing, by the
/// presentation stamps that the encoder gave the file.
std::vector<int64_t> placesByStamp(const std::filesystem::path& clip) {
    const std::vector<std::string> sent = ffprobe(clip, "packet=pts", "v:0");
    const std::vector<std::string> shown = ffprobe(clip, "frame=pts", "v:0");
    std::vector<int64_t> stamps;
    for (const std::string& stamp : sent) {
        if (std::ranges::find(shown, stamp) != shown.end())
            stamps.push_back(std::stoll(stamp));
    }
    std::vector<int64_t> sorted = stamps;
    std::ranges::sort(sorted);
    std::vector<int64_t> places;
    for (const int64_t stamp : stamps)
        places.push_back(std::ranges::lower_bound(sorted, stamp) - sorted.begin());
    return places;
}

std::filesystem::path encoded(const Command& encoder) {
    return ffmpegMake(Command{"-f", "lavfi", "-i", "testsrc2=rate=25:size=320x180", "-frames:v", "75", "-pix_fmt",
                              "yuv420p", "-preset", "ultrafast", "-threads", "1"} +
                          encoder,
                      ".mp4");
}

/// Made when a test needs it.
struct Clip {
    const char* name;
    std::filesystem::path (*make)();
};

void PrintTo(const Clip& clip, std::ostream* out) {
    *out << clip.name;
}

class LoopedClip : public testing::TestWithParam<Clip> {
protected:
    standin::Track track() {
        standin::Scene scene;
        scene.clip = m_file;
        return m_studio.loopedVideo(scene).get();
    }

    const std::filesystem::path m_file = GetParam().make();

private:
    standin::Studio m_studio;
};

TEST_P(LoopedClip, IsStampedByTheTimeEachPictureIsShown) {
    std::vector<int64_t> places;
    for (const standin::Track::Frame& frame : track().frames)
        places.push_back(frame.shownAs);
    EXPECT_EQ(places, placesByStamp(m_file));
    EXPECT_EQ(places.size(), ffmpegFrameHashes(m_file).size()) << "every picture that is shown, and no other";
}

TEST_P(LoopedClip, ShowsEveryPictureAtEveryTurn) {
    constexpr int kTurns = 3;
    const standin::Track looped = track();
    std::string stream;
    for (int turn = 0; turn < kTurns; ++turn) {
        for (const standin::Track::Frame& frame : looped.frames)
            stream += frame.data;
    }
    const std::filesystem::path file = scratchFile(looped.codec == uint32_t('hevc') ? ".hevc" : ".h264");
    ASSERT_TRUE(zr::writeFile(file, stream));
    EXPECT_EQ(ffmpegComplaints(file), "");
    const std::vector<std::string> pictures = ffmpegFrameHashes(file);
    const std::vector<std::string> clip = ffmpegFrameHashes(m_file);
    ASSERT_EQ(pictures.size(), kTurns * clip.size());
    for (size_t index = 0; index < pictures.size(); ++index)
        ASSERT_EQ(pictures[index], clip[index % clip.size()]) << "picture " << index;
}

TEST(LoopedH264Clip, BeginsAtAnIdrPictureThatEveryTurnCanBeginAt) {
    // Cut at an I picture behind a recovery point, as a camera's file may be: the IDR picture comes later. Looped from
    // the I picture, the references and frame numbers of each turn would go on from the end of the one before.
    const std::filesystem::path clip = ffmpegMake(
        {"-ss", "1", "-i",
         encoded({"-c:v", "libx264", "-x264-params", "keyint=25:scenecut=0:bframes=3:open-gop=1:repeat-headers=1",
                  "-force_key_frames", "2", "-forced-idr", "1"}),
         "-c", "copy"},
        ".mp4");
    standin::Scene scene;
    scene.clip = clip;
    const standin::Track looped = standin::Studio().loopedVideo(scene).get();
    constexpr size_t kFromTheIdrPicture = 25;
    EXPECT_EQ(looped.frames.size(), kFromTheIdrPicture);
    constexpr size_t kTurns = 3;
    std::string stream;
    for (size_t turn = 0; turn < kTurns; ++turn) {
        for (const standin::Track::Frame& frame : looped.frames)
            stream += frame.data;
    }
    const std::filesystem::path file = scratchFile(".h264");
    ASSERT_TRUE(zr::writeFile(file, stream));
    EXPECT_EQ(ffmpegComplaints(file), "");
    const std::vector<std::string> pictures = ffmpegFrameHashes(file);
    const std::vector<std::string> shown = ffmpegFrameHashes(clip);
    const size_t turn = looped.frames.size();
    ASSERT_EQ(pictures.size(), kTurns * turn);
    ASSERT_GE(shown.size(), turn);
    for (size_t index = 0; index < pictures.size(); ++index)
        ASSERT_EQ(pictures[index], shown[shown.size() - turn + index % turn]) << "picture " << index;
}

TEST(LoopedClipOfTwoSizes, KeepsEveryPicture) {
    // The probe loses the places of the last B-frames before the change of size, which are shown all the same.
    const std::filesystem::path first = makeVideoClip({.codec = VideoCodec::H265, .frames = 25, .bFrames = 2});
    const std::filesystem::path clip = scratchFile(".hevc");
    ASSERT_TRUE(
        zr::writeFile(clip, *zr::readFile(first) + *zr::readFile(makeVideoClip({VideoCodec::H265, 480, 272, 25}))));
    standin::Scene scene;
    scene.clip = clip;
    const standin::Track looped = standin::Studio().loopedVideo(scene).get();
    std::string stream;
    for (const standin::Track::Frame& frame : looped.frames)
        stream += frame.data;
    const std::filesystem::path file = scratchFile(".hevc");
    ASSERT_TRUE(zr::writeFile(file, stream));
    EXPECT_EQ(ffmpegFrameHashes(file), ffmpegFrameHashes(clip));
}

std::filesystem::path openGroupsOfPictures() {
    return encoded({"-c:v", "libx265", "-x265-params",
                    "log-level=error:pools=1:keyint=25:min-keyint=25:scenecut=0:open-gop=1:bframes=3:b-adapt=2"});
}

INSTANTIATE_TEST_SUITE_P(
    Clips, LoopedClip,
    testing::Values(
        Clip{"H264WithAPyramidOfBFrames",
             [] {
                 return encoded({"-c:v", "libx264", "-x264-params", "keyint=25:scenecut=0:bframes=3:b-pyramid=normal"});
             }},
        Clip{"H265WithOpenGroupsOfPictures", openGroupsOfPictures},
        // Its first key frame is a CRA picture, whose leading pictures lean on the group before the cut: no decoder
        // shows them.
        Clip{"H265CutAtACraPicture",
             [] {
                 return ffmpegMake({"-ss", "1", "-i", openGroupsOfPictures(), "-c", "copy"}, ".mp4");
             }}),
    [](const testing::TestParamInfo<Clip>& clip) { return std::string(clip.param.name); });

} // namespace
