// Talk from the microphone to a stand-in camera over the stream transport, judged by ffmpeg at the camera's end.
#include "adapters/voicetap/VoiceTap.h"

#include "base/Crypto.h"
#include "base/Files.h"
#include "engine/include/QM2FourCC.h"
#include "flowrelay/tests/Client.h"
#include "tests/support/Environment.h"
#include "tests/support/Media.h"
#include "tests/support/Process.h"
#include "tests/support/Sound.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using namespace TRB;
using test::json;
using test::waitUntil;

constexpr double kToneHz = 440;
// For the three telephone codecs this is 1.5 s of sound: A-law and mu-law take 8000 bytes a
// second, and G.726 packs two of its 16000 samples into a byte. That covers the full second of
// samples demanded after decoding.
constexpr std::size_t kEnoughBytes = 12'000;

struct Codec {
    const char* name;
    TRB::TalkFormat format;
    test::Command ffmpegInput; ///< how ffmpeg reads the bytes that the camera got
};

class Talk : public testing::TestWithParam<Codec> {
protected:
    // Member initialisers have run by now, so the buffer exists before it is configured.
    Talk() { KX_audio_buffer_set_recorder_config(buffer, TRB::kRecorderProcessingMode, &TRB::kProcessingForTalk); }
    ~Talk() override { KX_audio_buffer_uninit(buffer); }

    Json::Value heard() const { return standIn.control("talk", json({{"id", camera}})); }
    std::size_t heardBytes() const { return heard()["hex"].asString().size() / 2; }

    /// The camera's bytes as ffmpeg hears them.
    test::Samples decoded() const {
        const std::filesystem::path file = test::scratchFile(".raw");
        zr::writeFile(file, zr::crypto::fromHex(heard()["hex"].asString()).value());
        const std::string rate = std::to_string(GetParam().format.sampleRate);
        test::Command command{"ffmpeg", "-v", "error"};
        command.insert(command.end(), GetParam().ffmpegInput.begin(), GetParam().ffmpegInput.end());
        // ffmpeg applies options to the file named after them, so the input options must stand
        // before -i and the output options after it. Mono at the codec's own rate lets the samples
        // be measured against format.sampleRate.
        command.insert(command.end(), {"-i", file, "-f", "s16le", "-ac", "1", "-ar", rate, "-"});
        return test::toSamples(test::outputOf(command));
    }

    const test::SoundServer server;
    const std::string camera = test::demo::cameraId(1);
    test::StandIn standIn{{"--cameras", "1"}};
    TRB::AudioBuffer* const buffer =
        KX_audio_buffer_init(GetParam().format.sampleRate, GetParam().format.codec, nullptr);
};

TEST_P(Talk, TheCameraHearsTheMicrophonesToneUntilTalkStops) {
    ASSERT_NE(buffer, nullptr);
    const auto voice = server.speak(test::makeTone(kToneHz, server.kSampleRate, 120s));
    const test::Client client(standIn, camera);
    ASSERT_TRUE(client.waitForStatus(kStreamOk));
    ASSERT_EQ(KX_audio_buffer_start(buffer, nullptr, nullptr), 0);
    ASSERT_EQ(KX_player_add_audiobuffer(client.handle(), buffer), 1);
    ASSERT_TRUE(waitUntil([&] { return heardBytes() > kEnoughBytes; }));

    KX_player_remove_audiobuffer(client.handle());
    // Only once the camera reports the end of talk is the byte count final, which the comparison
    // at the end relies on.
    ASSERT_TRUE(waitUntil([&] { return heard()["active"] == false; }));
    const Json::Value got = heard();
    EXPECT_EQ(got["sampleRate"], GetParam().format.sampleRate);
    const std::uint32_t codec = GetParam().format.codec;
    // The code's first character sits in its top byte: 0x41424344 would read "ABCD".
    EXPECT_EQ(got["codec"].asString(),
              std::string({char(codec >> 24), char(codec >> 16), char(codec >> 8), char(codec)}));
    const test::Samples samples = decoded();
    ASSERT_GT(samples.size(), std::size_t(GetParam().format.sampleRate));
    EXPECT_NEAR(test::pitchOf(samples, GetParam().format.sampleRate), kToneHz, 5);
    // Guards the pitch check against passing on near silence.
    EXPECT_GT(test::rootMeanSquare(samples), 1000);

    // The microphone goes on capturing, but the camera is told nothing more.
    const std::size_t sent = heardBytes();
    ASSERT_EQ(KX_audio_buffer_start(buffer, nullptr, nullptr), 0);
    // A level above zero proves that capture is live again, so an unchanged byte count cannot be
    // put down to a dead microphone.
    ASSERT_TRUE(waitUntil([&] { return KX_audio_buffer_get_recorder_audio_decibel(buffer) > 0; }));
    // Bringing up a second stream gives stray audio time to reach the camera before the count is
    // compared.
    const test::Client other(standIn, camera);
    ASSERT_TRUE(other.waitForStatus(kStreamOk));
    EXPECT_EQ(heardBytes(), sent);
}

// Headerless streams need their rate spelled out for ffmpeg, whereas AAC frames carry it. The
// names become part of the test names, where GoogleTest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    CamerasCodecs, Talk,
    testing::Values(Codec{"ALaw", {fourcc::kG711A, 8000}, {"-f", "alaw", "-ar", "8000"}},
                    Codec{"MuLaw", {fourcc::kG711U, 8000}, {"-f", "mulaw", "-ar", "8000"}},
                    Codec{"G726", {fourcc::kG726, 16000}, {"-f", "g726le", "-code_size", "4", "-ar", "16000"}},
                    Codec{"Aac", {fourcc::kAac, 48000}, {"-f", "aac"}}),
    [](const auto& info) { return info.param.name; });

} // namespace
