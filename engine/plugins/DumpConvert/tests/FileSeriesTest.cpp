// How a download is cut into files of a length, fed as the converter feeds it.
#include "engine/plugins/DumpConvert/FileSeries.h"
#include "engine/boxwriterhub/tests/Feed.h"

#include <gmock/gmock.h>

namespace test {
namespace {

/// Describes a video track without sound; a file series asks nothing else of its splitter.
class DescribingSplitter final : public IQM2Spliter {
public:
    explicit DescribingSplitter(const zr::Bytes& parameterSets) { m_spec.info = parameterSets; }

    QM2Result GetClipInfo(QM2ClipInfo& info) override {
        info.bHasVideo = true;
        return QM2_OK;
    }
    QM2Result GetVideoInfo(QM2VideoInfo& info) override {
        info.dwVideoType = fourcc::kH264;
        return QM2_OK;
    }
    QM2Result GetConfig(const QM2Query& query) override {
        return query.id() == QM2_CFG_COMMON_VIDEOSPECDATA ? query.answer(QM2_CFG_COMMON_VIDEOSPECDATA, m_spec)
                                                          : QM2_ERR_UNSUPPORTED;
    }
    QM2Result GetAudioInfo(QM2AudioInfo&) override { return QM2_ERR_UNSUPPORTED; }
    QM2Result Open(const std::string&) override { return QM2_OK; }
    QM2Result Close() override { return QM2_OK; }
    QM2Result Reset() override { return QM2_OK; }
    QM2Result GetTextInfo(QM2TextInfo&) override { return QM2_ERR_UNSUPPORTED; }
    QM2Result ReadAudioFrame(std::span<uint8_t>, QM2FrameInfo&) override { return QM2_ERR_UNSUPPORTED; }
    QM2Result ReadVideoFrame(std::span<uint8_t>, QM2FrameInfo&) override { return QM2_ERR_UNSUPPORTED; }
    QM2Result ReadTextFrame(std::span<uint8_t>, QM2FrameInfo&) override { return QM2_ERR_UNSUPPORTED; }
    QM2Result SeekVideoFrame(bool, uint32_t&) override { return QM2_ERR_UNSUPPORTED; }
    QM2Result SeekAudioFrame(uint32_t&) override { return QM2_ERR_UNSUPPORTED; }
    QM2Result SeekTextFrame(uint32_t&) override { return QM2_ERR_UNSUPPORTED; }
    bool IsSeekable() override { return false; }
    QM2Result GetSourceControl(MQM2MediaSourceController*&) override { return QM2_ERR_UNSUPPORTED; }
    QM2Result SetConfig(const QM2Setting&) override { return QM2_OK; }

private:
    QM2SpecData m_spec;
};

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

} // namespace
} // namespace test
