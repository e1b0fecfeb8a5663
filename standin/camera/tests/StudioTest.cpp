// The cameras' looped clips, judged by what ffmpeg shows of the same clip.
#include "standin/camera/media/Studio.h"
#include "tests/support/Media.h"

#include <algorithm>
#include <gmock/gmock.h>

using namespace test;

namespace {

/// Of each picture that ffmpeg shows, in the order of decoding: its place among them in the order of showing, by the
/// presentation stamps that the encoder gave the file.
std::vector<int64_t> placesByStamp(const std::filesystem::path& clip) {
    const std::vector<std::string> sent = ffprobe(clip, "packet=pts", "v:0");
    std::vector<std::string> shown = ffprobe(clip, "frame=pts", "v:0");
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

struct Clip {
    const char* name;
    std::filesystem::path file;
};

TEST(LoopedClip, IsStampedByTheTimeEachPictureIsShown) {
    const Command openGops{"-c:v", "libx265", "-x265-params",
                           "log-level=error:pools=1:keyint=25:min-keyint=25:scenecut=0:open-gop=1:bframes=3:b-adapt=2"};
    const Clip clips[] = {
        {"H.264 with a pyramid of B-frames",
         encoded({"-c:v", "libx264", "-x264-params", "keyint=25:scenecut=0:bframes=3:b-pyramid=normal"})},
        // Its first key frame is a CRA picture, whose leading pictures lean on the group before the cut: no decoder
        // shows them.
        {"H.265 cut at a CRA picture", ffmpegMake({"-ss", "1", "-i", encoded(openGops), "-c", "copy"}, ".mp4")},
    };
    for (const auto& [name, file] : clips) {
        SCOPED_TRACE(name);
        standin::Scene scene;
        scene.clip = file;
        standin::Studio studio;
        const standin::Track track = studio.loopedVideo(scene).get();
        std::vector<int64_t> places;
        for (const standin::Track::Frame& frame : track.frames)
            places.push_back(frame.shownAs);
        EXPECT_EQ(places, placesByStamp(file));
        EXPECT_EQ(places.size(), ffmpegFrameHashes(file).size()) << "every picture that is shown, and no other";
    }
}

} // namespace
