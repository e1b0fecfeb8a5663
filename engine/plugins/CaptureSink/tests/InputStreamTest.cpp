/*
 * Tests the choice of a muxer and the stream that encodes PCM into frames. The stream tests push
 * PCM straight into RecordAudioFrame, without a microphone, then compare the journal muxer's log
 * and output, or the durations given to a frame callback.
 */
#include "CaptureFixture.h"
#include "base/ByteWriter.h"
#include "engine/plugins/CaptureSink/CQM3MediaInputStream.h"
#include "engine/plugins/CaptureSink/MuxerType.h"

#include <numeric>

namespace {

class InputStream : public CaptureFixture {
protected:
    void create(const QM2AudioInfo& info, const std::string& url, QM2FourCC container = 0) {
        m_stream.SetConfig({QM2_CFG_MODULEHUB_HDL, m_hub.get()});
        m_stream.SetClipInfo({.dwFileType = container, .bHasAudio = true});
        m_stream.SetAudioInfo(info);
        // A failed ASSERT leaves only this helper; the calling test would go on.
        ASSERT_EQ(m_stream.Create(url), QM2_OK);
    }

    CQM3MediaInputStream m_stream;
};

TEST(MuxerType, FollowsTheSchemeOrTheExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"ARTP://", "artp"},
        {"artp://host:9", ""},
        {"uTcp://host/a.mp4", "tcpa"},
        {"file:///a.b/c.AAC", "aac "},
        {"file://a.mp4", "mp4 "},
        {"/a.mp4/talk.ogg", ""},
        {".wav", ""},
        {"wav", ""},
    };
    for (const auto& [url, type] : cases)
        EXPECT_EQ(muxerTypeOf(url), makeFourCC(type)) << url;
}

TEST_F(InputStream, CutsAnyBlocksIntoFramesForTheMuxer) {
    create(mono(fourcc::kG711U, 8000), m_destination, fourcc::kMp4);
    zr::Bytes pcm;
    // Four frames of 20 ms, each 160 samples or 320 bytes: silence, both extremes, silence.
    for (const int16_t sample : {0, 32767, -32767, 0})
        for (int i = 0; i < 160; ++i)
            zr::ByteWriter(pcm).u16le(sample);

    std::vector<uint32_t> levels;
    std::span rest(pcm);
    // The odd sizes split samples as well as frames. They add up to 1279 of the 1280 bytes, so the
    // fourth frame stays one byte short and is never written.
    for (const size_t size : {1, 318, 2, 700, 258}) {
        EXPECT_EQ(m_stream.RecordAudioFrame(rest.first(size)), QM2_OK);
        rest = rest.subspan(size);
        levels.push_back(configValue(m_stream, QM2_CFG_RECORDER_AUDIO_LEVEL));
    }
    // The totals are 1, 319, 321, 1021 and 1279 bytes, so the first loud frame is complete only
    // after the fourth block.
    EXPECT_EQ(levels, (std::vector<uint32_t>{0, 0, 0, 90, 90}));
    EXPECT_EQ(m_stream.SetConfig({QM2_CFG_MUXER_INTERLEAVE_TIME, 200}), QM2_OK);
    EXPECT_EQ(m_stream.SetVideoInfo({}), QM2_OK);
    m_stream.Close();
    // The 20 after "config" is the low byte of the setting's id, not its value of 200. The 480
    // bytes at the close are three frames with one byte a sample.
    EXPECT_EQ(muxerCalls(),
              "clip 1\naudio 8000\naudio 8000\nframe 20\nframe 20\nframe 20\nconfig 20\nvideo 1\nclose 480\n");
    // In mu-law, zero is 0xFF and the positive and negative extremes are 0x80 and 0x00.
    EXPECT_EQ(zr::readFile(m_destination), std::string(160, '\xFF') + std::string(160, '\x80') + std::string(160, 0));
}

TEST_F(InputStream, DurationsFollowTheRealTimeAndACallbackReplacesTheMuxer) {
    std::vector<uint32_t> durations{23}; // of the first frame, which stays in the encoder
    m_stream.SetFrameCallback([&](auto, const QM2FrameInfo& frame) { durations.push_back(frame.dwTimeSpan); });
    create(mono(fourcc::kAac, 44100), m_destination);
    // An AAC frame takes 1024 samples, here 2048 bytes, so this is exactly 441 frames.
    ASSERT_EQ(m_stream.RecordAudioFrame(zr::Bytes(441 * 2048)), QM2_OK);

    ASSERT_EQ(durations.size(), 441u);
    // A frame lasts 23.22 ms and the fractions are carried on: the fifth one delivered ends at
    // 116.1 ms, and 116 less the 92 already given makes 24.
    EXPECT_EQ(std::vector(durations.begin(), durations.begin() + 7),
              (std::vector<uint32_t>{23, 23, 23, 23, 23, 24, 23}));
    EXPECT_NEAR(std::accumulate(durations.begin(), durations.end(), 0), 10240, 1);
    EXPECT_EQ(zr::readFile(m_destination), "");
}

TEST_F(InputStream, ReportsWhatKeepsAFrameFromItsDestination) {
    const zr::Bytes pcm(4000);
    const std::tuple<QM2AudioInfo, std::string, uint32_t, QM2Result> cases[] = {
        {mono(fourcc::kMp3, 8000), m_destination, 9999, QM2_ERR_NOT_INIT},
        {mono(fourcc::kG711A, 0), m_destination, 9999, QM2_ERR_NOT_INIT},
        {mono(fourcc::kOpus, 44100), m_destination, 9999, QM2_ERR_INVALID_PARAM},
        {mono(fourcc::kG711A, 8000), "/nonexistent/talk.wav", 9999, QM2_ERR_FILESTREAM_OPEN},
        {mono(fourcc::kG711A, 8000), m_destination, 2047, QM2_ERR_MEDIASTREAM_SIZE_LIMIT},
        {mono(fourcc::kG711A, 8000), "talk.ogg", 2047, QM2_OK}, // no muxer is no error
    };
    // create expects success each time, so every one of these errors has to surface in
    // RecordAudioFrame. One stream serves all cases, so a failure must not spoil the next.
    for (const auto& [info, url, limit, result] : cases) {
        create(info, url);
        m_stream.SetConfig({QM2_CFG_RECORDER_SIZE_LIMIT, limit});
        EXPECT_EQ(m_stream.RecordAudioFrame(pcm), result) << url << ' ' << info.dwSamplingRate;
    }
}

} // namespace
