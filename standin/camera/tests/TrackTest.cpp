// The cameras' video as the stand-in cuts it, judged by what ffprobe tells of the same stream.
#include "standin/camera/media/Track.h"
#include "base/Files.h"
#include "tests/support/Media.h"

#include <gmock/gmock.h>

using namespace test;

namespace {

TEST(VideoTrack, FlagsTheKeyFramesThatADecoderCanBeginAt) {
    const struct {
        const char* name;
        ClipSpec clip;
    } cases[] = {
        // Key frames after the first are I pictures behind a recovery point, as cameras with open groups send them.
        {"H.264, open groups", {.frames = 100, .keyInterval = 24, .bFrames = 2, .openGop = true}},
        {"H.264, IDR pictures", {.frames = 100, .keyInterval = 24, .bFrames = 2}},
        {"H.265, CRA pictures",
         {.codec = VideoCodec::H265, .frames = 100, .keyInterval = 27, .bFrames = 3, .openGop = true}},
    };
    for (const auto& [name, clip] : cases) {
        SCOPED_TRACE(name);
        const std::filesystem::path file = makeVideoClip(clip);
        const bool h264 = clip.codec == VideoCodec::H264;
        const standin::Track track = standin::videoTrack(
            zr::readFile(file).value(), h264 ? standin::Device::Video::H264 : standin::Device::Video::H265, {});
        std::vector<bool> expected, flagged;
        for (const std::string& flags : ffprobe(file, "packet=flags"))
            expected.push_back(flags.front() == 'K');
        for (const standin::Track::Frame& frame : track.frames)
            flagged.push_back(frame.isKey);
        EXPECT_EQ(flagged, expected);
        EXPECT_EQ(std::ranges::count(flagged, true), (clip.frames - 1) / clip.keyInterval + 1);
    }
}

} // namespace
