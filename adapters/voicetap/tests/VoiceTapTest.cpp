// What the codecs make of the microphone is judged at the camera, in TalkTest.cpp.
#include "adapters/voicetap/VoiceTap.h"

#include "base/Locked.h"

#include "engine/common/audio/G711.h"
#include "engine/include/CQM2AudioOutput.h"
#include "tests/support/Sound.h"

#include <atomic>
#include <gtest/gtest.h>
#include <random>

namespace {

using namespace TRB;
using namespace std::chrono_literals;
using test::waitUntil;

// A-law holds one sample in a byte, so this is also the number of samples, and of bytes, in a
// second.
constexpr size_t kRate = 8000;

class VoiceTap : public testing::Test {
protected:
    VoiceTap() {
        KX_audio_buffer_set_recorder_config(m_buffer, kRecorderProcessingMode, &kProcessingForTalk);
        m_buffer->setRecordCallback([this](std::span<const uint8_t> frame, uint32_t timeMs) {
            // The lock lets the callback append while the test polls copies through sent().
            const std::lock_guard lock(m_mutex);
            // Time zero marks a new start, so what an earlier start sent is dropped.
            if (timeMs == 0)
                m_sent.clear();
            // The stamp is that of the frame's first sample, hence the check before appending:
            // after 400 samples it must be 400 * 1000 / 8000 = 50 ms.
            EXPECT_EQ(timeMs, m_sent.size() * 1000 / kRate);
            std::ranges::transform(frame, std::back_inserter(m_sent), g711::expandALaw);
        });
    }
    // Runs while m_mutex and m_sent still exist, since members are destroyed after this body.
    ~VoiceTap() override { KX_audio_buffer_uninit(m_buffer); }

    /// Since the last start.
    test::Samples sent() { return zr::copyLocked(m_mutex, m_sent); }

    /// The loudness of the last second sent.
    std::optional<double> loudness() {
        const test::Samples all = sent();
        return all.size() < kRate ? std::nullopt : std::optional(test::rootMeanSquare(std::span(all).last(kRate)));
    }

    int level() const { return KX_audio_buffer_get_recorder_audio_decibel(m_buffer); }

    AudioBuffer* const m_buffer = KX_audio_buffer_init(kRate, fourcc::kG711A, nullptr);

private:
    std::mutex m_mutex;
    test::Samples m_sent;
};

TEST_F(VoiceTap, NeedsAKnownFormatAndAMicrophone) {
    EXPECT_EQ(KX_audio_buffer_init(8000, fourcc::kMp3, nullptr), nullptr);
    EXPECT_EQ(KX_audio_buffer_init(-1, fourcc::kAac, nullptr), nullptr);
    EXPECT_NE(KX_audio_buffer_start(nullptr, nullptr, nullptr), 0);
    // No sound server was set up in this test, so there is no microphone to open.
    EXPECT_NE(KX_audio_buffer_start(m_buffer, nullptr, nullptr), 0);
    EXPECT_EQ(KX_audio_buffer_stop(m_buffer), 0);
}

TEST_F(VoiceTap, ReportsTheLevelWhileItCapturesAndStartsAgainAfterALoss) {
    const test::SoundServer server;
    const auto voice = server.speak(test::makeTone(500, server.kSampleRate, 120s));
    constexpr int kToneLevel = 75; // 21.3 dB below the whole range
    // Atomic, so that the loss may be reported from another thread than the one polling here.
    std::atomic<int> losses = 0;
    KX_audio_buffer_set_loss_callback(m_buffer, [&] { ++losses; });
    ASSERT_EQ(KX_audio_buffer_start(m_buffer, nullptr, nullptr), 0);
    EXPECT_TRUE(waitUntil([&] { return level() == kToneLevel; }));

    // Takes the microphone away in mid-capture. The level must fall to zero and the loss be
    // reported exactly once.
    test::outputOf({"pactl", "unload-module", "module-remap-source"});
    EXPECT_TRUE(waitUntil([&] { return level() == 0 && losses == 1; }));
    test::outputOf({"pactl", "load-module", "module-remap-source", "source_name=other", "master=mouth.monitor"});
    // The new source has another name, so the second start succeeds only if it looks up the
    // default afresh.
    test::outputOf({"pactl", "set-default-source", "other"});
    ASSERT_EQ(KX_audio_buffer_start(m_buffer, nullptr, nullptr), 0);
    EXPECT_TRUE(waitUntil([&] { return level() == kToneLevel; }));

    KX_audio_buffer_stop(m_buffer);
    // Read without waiting: the level must be back at zero by the time stop returns.
    EXPECT_EQ(level(), 0);
}

TEST_F(VoiceTap, CancelsWhatTheSpeakersPlayOnlyInDuplexTalk) {
    const test::SoundServer server;
    test::outputOf({"pactl", "set-default-sink", "mouth"}); // the microphone now hears the speakers
    test::Samples noise(120 * server.kSampleRate);
    // The default seed gives the same noise in each run, between -16384 and 16383.
    std::ranges::generate(noise, [random = std::minstd_rand()]() mutable { return int16_t(random()) / 2; });
    const auto farEnd = server.speak(noise);

    constexpr double kEcho = 3000;
    ASSERT_EQ(KX_audio_buffer_start(m_buffer, nullptr, nullptr), 0);
    // An empty loudness compares below any number, so this cannot pass before there is a second to
    // measure.
    ASSERT_TRUE(waitUntil([&] { return sent().size() > 3 * kRate && loudness() > kEcho; }));

    // On a busy machine the two recordings may begin further apart than an echo lasts, so it may take another go.
    CQM2VirtualAudioOutput output;
    EXPECT_TRUE(waitUntil([&] {
        EXPECT_EQ(KX_audio_buffer_start(m_buffer, nullptr, &output), 0);
        // Here an empty loudness would pass at once, so it counts as a full echo: 3000 is not
        // below 750. Each go starts anew and has 12 s to get quiet.
        return waitUntil([&] { return loudness().value_or(kEcho) < kEcho / 4; }, 12s);
    }));
    // Had the noise ended, silence would prove nothing about cancellation.
    EXPECT_TRUE(farEnd->running());
}

} // namespace
