// How a download is cut into files of a length, fed as the converter feeds it.
#include "engine/plugins/DumpConvert/FileSeries.h"
#include "DescribingSplitter.h"
#include "engine/boxwriterhub/tests/Feed.h"
#include "tests/support/EngineLog.h"

#include <gmock/gmock.h>

namespace test {
namespace {

TEST(FileSeries, CutsByTheTimeThatPassedWhereTheClockStepsBack) {
    // Six seconds, a key frame each second; at the second key frame the clock steps back to before the first.
    Feed feed({.frames = 150});
    feed.shift(1000, -1500);
    std::vector<std::filesystem::path> files;
    DescribingSplitter splitter(feed.videoConfig);
    FileSeries series(splitter, {.savePath = newFolder().string(),
                                 .fileLengthMs = 2000,
                                 .onFilePath = [&](const std::string& path) { files.emplace_back(path); }});
    for (const Feed::Frame& frame : feed.frames)
        ASSERT_EQ(series.write({true, frame.data, frame.key, 10'000 + frame.timeMs, kPictureMs}), QM2_OK);
    ASSERT_EQ(series.finishFile(), QM2_OK);

    // Only the fifth key frame lies 2 s after the first.
    ASSERT_THAT(files, testing::SizeIs(2));
    EXPECT_EQ(ffmpegFrameHashes(files[0]).size(), 100U);
    EXPECT_EQ(ffmpegFrameHashes(files[1]).size(), 50U);
}

TEST(FileSeries, LeavesOutAKeyFrameWhoseParameterSetsCannotBeReadWithWhatFollowsAndGoesOn) {
    // Three seconds, a key frame each second; the first or the second one's sequence set names a profile that no
    // camera sends.
    for (const std::size_t brokenAt : {0U, 25U}) {
        SCOPED_TRACE(brokenAt);
        Feed feed({.frames = 75});
        zr::Bytes& broken = feed.frames.at(brokenAt).data;
        const auto set = std::ranges::search(broken, zr::Bytes{0, 0, 1, 0x67});
        ASSERT_FALSE(set.empty());
        *set.end() = 0; // profile_idc
        std::vector<std::filesystem::path> files;
        DescribingSplitter splitter(feed.videoConfig);
        FileSeries series(splitter, {.savePath = newFolder().string(),
                                     .onFilePath = [&](const std::string& path) { files.emplace_back(path); }});
        const std::string log = engineLog([&] {
            for (const Feed::Frame& frame : feed.frames)
                ASSERT_EQ(series.write({true, frame.data, frame.key, frame.timeMs, kPictureMs}), QM2_OK)
                    << frame.timeMs;
            ASSERT_EQ(series.finishFile(), QM2_OK);
        });

        ASSERT_THAT(files, testing::SizeIs(1));
        const auto source = ffmpegFrameHashes(feed.clip);
        const auto resumesAt = static_cast<std::ptrdiff_t>(brokenAt + 25);
        std::vector<std::string> kept(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(brokenAt));
        kept.insert(kept.end(), source.begin() + resumesAt, source.end());
        EXPECT_EQ(ffmpegFrameHashes(files[0]), kept);
        EXPECT_EQ(ffmpegComplaints(files[0]), "");
        const std::string told = "[DumpConvert] CDumpConvert::DoRecord left out 25 pictures from the key frame at " +
                                 std::to_string(brokenAt * kPictureMs) +
                                 " ms, whose parameter sets cannot be read, until the key frame at " +
                                 std::to_string(resumesAt * kPictureMs) + " ms\n";
        EXPECT_THAT(log, testing::HasSubstr(told));
        EXPECT_EQ(log.find("left out"), log.rfind("left out")) << "said once";
    }
}

} // namespace
} // namespace test
