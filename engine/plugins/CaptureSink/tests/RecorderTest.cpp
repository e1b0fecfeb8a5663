/*
 * Tests the recorder as the hub creates it, first without a microphone and then with a tone played
 * to a sound server of the test's own. Capture runs on other threads, so the tests poll for a
 * level, a longer log or a frame count instead of expecting it at once.
 */
#include "CaptureFixture.h"
#include "engine/include/CQM2AudioOutput.h"
#include "engine/plugins/CaptureSink/CQM3MediaInputStream.h"
#include "engine/plugins/CaptureSink/CQM3VideoRecorder.h"
#include "tests/support/Media.h"

#include <atomic>

namespace {

using namespace std::chrono_literals;
using test::waitUntil;

class Recorder : public CaptureFixture {
protected:
    QM2Result create(const QM2AudioInfo& info, QM2ClipInfo clip = {.bHasAudio = true}) {
        m_recorder->SetConfig({QM2_CFG_MODULEHUB_HDL, m_hub.get()});
        m_recorder->SetClipInfo(clip);
        m_recorder->SetAudioInfo(info);
        return m_recorder->Create(m_destination);
    }

    bool reachesLevel(uint32_t level) {
        return waitUntil([&] { return configValue(*m_recorder, QM2_CFG_RECORDER_AUDIO_LEVEL) == level; });
    }

    // Belongs to the derived class, so it is destroyed before the hub that it came from.
    const modulehub::Component<IQM2Recorder> m_recorder =
        modulehub::create<IQM2Recorder>(m_hub.get(), fourcc::kRecorder, 0);
};

/// With a tone at the microphone.
class HearingRecorder : public Recorder {
protected:
    static constexpr uint32_t kToneLevel = 75;
    // Ends the recording while m_output and m_frames still exist, since the recorder may be using
    // both from another thread.
    ~HearingRecorder() override { m_recorder->Close(); }

    static bool isMicrophoneOpen() {
        return test::outputOf({"pactl", "list", "source-outputs"}).find("Talk") != std::string::npos;
    }

    // Stands before m_voice, which is started through it and so has to be gone first.
    const test::SoundServer m_server;
    const std::unique_ptr<test::Process> m_voice = m_server.speak(test::makeTone(500, m_server.kSampleRate, 120s));
    CQM2VirtualAudioOutput m_output;
    std::atomic<int> m_frames = 0;
};

TEST_F(Recorder, LeavesNothingBehindWhenThereIsNothingToRecord) {
    const QM2AudioInfo info = mono(fourcc::kG711A, 8000);
    EXPECT_EQ(m_recorder->Record(), QM2_ERR_NOT_READY);
    // The muxer has been opened by the time the microphone turns out to be missing, so it must be
    // closed again, with nothing written.
    EXPECT_EQ(create(info), QM2_ERR_RECORDER_DEVICE);
    EXPECT_TRUE(muxerCalls().ends_with("close 0\n"));
    EXPECT_EQ(m_recorder->Record(), QM2_ERR_NOT_READY);
    EXPECT_EQ(create({}), QM2_ERR_UNKOWN);
    EXPECT_EQ(create(info, {}), QM2_OK);
    EXPECT_EQ(m_recorder->Stop(), QM2_ERR_NOT_READY);

    // A clip with video alone needs no microphone, so it can be recorded here.
    EXPECT_EQ(create(info, {.bHasVideo = true}), QM2_OK);
    EXPECT_EQ(m_recorder->Record(), QM2_OK);
    EXPECT_EQ(m_recorder->Pause(), QM2_OK);
    EXPECT_EQ(m_recorder->Stop(), QM2_OK);
    // Each Create opens the log afresh and so empties it; only the last muxer's calls are left.
    EXPECT_EQ(muxerCalls(), "video 1\n");
}

TEST(VideoRecorder, NeedsAStream) {
    CQM3VideoRecorder recorder;
    EXPECT_EQ(recorder.Init(nullptr), QM2_ERR_INVALID_PARAM);
    CQM3MediaInputStream stream;
    EXPECT_EQ(recorder.Init(&stream), QM2_OK);
}

TEST_F(HearingRecorder, WritesTheMicrophoneThroughTheMuxerAndFreesItWhilePaused) {
    ASSERT_EQ(create(mono(fourcc::kAac, 16000)), QM2_OK);
    // The second run shows that Record takes the microphone again after a Pause and goes on with
    // the same file.
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(m_recorder->Record(), QM2_OK);
        ASSERT_TRUE(reachesLevel(kToneLevel));
        const size_t calls = muxerCalls().size();
        // A frame of 1024 samples at 16000 Hz logs "frame 64", nine characters with its line end,
        // so this waits for about twelve more frames.
        ASSERT_TRUE(waitUntil([&] { return muxerCalls().size() > calls + 100; }));
        EXPECT_TRUE(isMicrophoneOpen());
        ASSERT_EQ(m_recorder->Pause(), QM2_OK);
        // The server may list the stream for a moment after Pause has returned, hence the wait.
        EXPECT_TRUE(waitUntil([] { return !isMicrophoneOpen(); }));
    }
    EXPECT_EQ(m_recorder->Close(), QM2_OK);
    // The file is checked only after Close, when the muxer has finished it.
    EXPECT_EQ(test::ffmpegComplaints(m_destination), "");
    EXPECT_NEAR(test::pitchOf(test::ffmpegSound(m_destination, 16000), 16000), 500, 2);
}

TEST_F(HearingRecorder, BoostsOnlyWhileItHasAnEchoOutput) {
    m_recorder->SetConfig({QM2_CFG_RECORDER_AUDIO_BOOST_MULTIPLE, 1000});
    m_recorder->SetConfig({QM2_CFG_RECORDER_AUDIO_OUTPUT_ECHO, &m_output});
    ASSERT_EQ(create(mono(fourcc::kG711A, 8000)), QM2_OK);
    m_recorder->Record();
    EXPECT_TRUE(reachesLevel(90)) << "clipped to a square wave";
    m_recorder->Stop();
    // The multiple is still set, yet the plain level is expected: the echo output is not given
    // again after the Stop.
    m_recorder->Record();
    EXPECT_TRUE(reachesLevel(kToneLevel));
}

TEST_F(HearingRecorder, DeliversWholeSpansAndComesBackAfterAnUnplug) {
    // Only 140 ms may take effect, although 40 and 600 are set after it: at 20 ms a frame they
    // would make spans of two and thirty frames, and the count below has to be a multiple of
    // seven.
    for (const uint32_t spanMs : {140, 40, 600})
        m_recorder->SetConfig({QM2_CFG_RECORDER_AUDIO_FRAME_TIMESPAN, spanMs});
    m_recorder->SetFrameCallback([this](auto, auto) { ++m_frames; });
    ASSERT_EQ(create(mono(fourcc::kG711A, 8000)), QM2_OK);
    m_recorder->Record();
    ASSERT_TRUE(waitUntil([&] { return m_frames > 0; }));

    test::outputOf({"pactl", "unload-module", "module-remap-source"});
    m_recorder->Stop();
    // Counted after Stop, when no more frames arrive; the exchange also clears the count for the
    // wait at the end.
    EXPECT_EQ(m_frames.exchange(0) % 7, 0) << "a span is seven frames";
    // The former microphone is gone and no other is there yet.
    EXPECT_EQ(m_recorder->Record(), QM2_ERR_RECORDER_DEVICE);

    test::outputOf({"pactl", "load-module", "module-remap-source", "source_name=other", "master=mouth.monitor"});
    test::outputOf({"pactl", "set-default-source", "other"});
    // The first Record only finds the new default microphone, and the second starts it.
    EXPECT_EQ(m_recorder->Record(), QM2_OK);
    EXPECT_EQ(m_recorder->Record(), QM2_OK);
    EXPECT_TRUE(waitUntil([&] { return m_frames > 0; }));
}

} // namespace
