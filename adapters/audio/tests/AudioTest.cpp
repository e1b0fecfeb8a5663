/*
 * Runs audio output and input against a SoundServer that records what it hears, or with no server
 * at all. The tests feed samples through play() and then poll with waitUntil(), since sound
 * reaches the server some time after it was written. Losses are found by counting samples of one
 * exact level, played at the server's own rate; camera sound is judged by its pitch.
 * expectToKeepTime() holds the checks for an output without a server, whether there was none or it
 * has gone.
 */
#include "adapters/audio/Devices.h"
#include "adapters/audio/Input.h"
#include "adapters/audio/Output.h"
#include "tests/support/Sound.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;
using audio::Direction;
using audio::Output;
using test::SoundServer;

namespace {

constexpr audio::Format kCameraSound{8000, 1, 16};

/// Feeds `samples` the way a player does, in frames of uneven length.
void play(Output& output, const test::Samples& samples) {
    std::span pcm(reinterpret_cast<const uint8_t*>(samples.data()), samples.size() * 2);
    for (size_t frame = 0; !pcm.empty(); ++frame) {
        ASSERT_TRUE(test::waitUntil([&] { return output.waitForRoom(1s); }));
        // Even frames have 1280 bytes, 80 ms of camera sound (640 samples at 8000 Hz), odd ones
        // 320 bytes or 20 ms. The last one takes what is left.
        const size_t size = std::min<size_t>(pcm.size(), frame % 2 ? 320 : 1280);
        output.write(pcm.first(size));
        pcm = pcm.subspan(size);
    }
}

bool hasPitch(const test::Samples& sound, int sampleRate, double hertz) {
    return std::abs(test::pitchOf(sound, sampleRate) - hertz) < 2;
}

// Counts exact matches, so it suits constant levels that reach the server unchanged.
size_t heardAt(const SoundServer& server, int16_t level) {
    return std::ranges::count(server.heard(), level);
}

TEST(AudioOutput, PlaysAToneAtItsPitch) {
    const SoundServer server;
    const auto output = Output::open(kCameraSound);
    ASSERT_TRUE(output->isAudible());
    play(*output, test::makeTone(440, 8000, 600ms));
    EXPECT_TRUE(test::waitUntil([&] { return output->latency() == 0us; }));
    EXPECT_TRUE(test::waitUntil([&] { return hasPitch(server.heard(), SoundServer::kSampleRate, 440); }));
}

TEST(AudioOutput, LosesNoSampleToUnderrunsOrPausesAndNoneSurvivesAFlush) {
    const SoundServer server;
    // At the server's own rate one sample written is one sample heard, so 9600 written must give a
    // count of 9600.
    const auto output = Output::open({SoundServer::kSampleRate, 1, 16});
    const auto playLevel = [&](int16_t level) { play(*output, test::Samples(9600, level)); };
    const auto isHeardWhole = [&](int16_t level) {
        return test::waitUntil([&] { return heardAt(server, level) == 9600; });
    };
    playLevel(1000);
    ASSERT_TRUE(isHeardWhole(1000));

    output->pause();
    // A paused output reports no room, however empty it is.
    EXPECT_FALSE(output->waitForRoom(10ms));
    // Makes 2000 samples of level 0x1111, a marker used nowhere else. The flush must drop them
    // while the output is still paused.
    output->write(std::vector<uint8_t>(4000, 0x11));
    output->flush();
    output->resume();
    // Half volume turns level 4000 into 2000. The test therefore waits for 2000 and expects no
    // sample at 4000.
    output->setVolume(50);
    playLevel(4000);
    output->pause();
    output->resume();
    EXPECT_TRUE(isHeardWhole(2000));
    EXPECT_EQ(heardAt(server, 0x1111) + heardAt(server, 4000), 0u);
}

/// A slow machine can only lengthen the time taken, so the lower bound is the one to check.
void expectToKeepTime(Output& output) {
    EXPECT_FALSE(output.isAudible());
    const auto start = std::chrono::steady_clock::now();
    play(output, test::Samples(4000));
    const auto queued = output.latency();
    // Room may be reported just before the buffer is full, and the largest frame then adds 80 ms.
    EXPECT_LE(queued, Output::kDefaultBuffer + 80ms);
    // 4000 samples at 8000 Hz last 500 ms. What has not yet passed in real time must still be
    // queued, with 1 ms of slack.
    EXPECT_GE(std::chrono::steady_clock::now() - start + queued, 499ms);

    output.pause();
    output.flush();
    // 1600 bytes are 800 samples, or 100 ms. As the output is paused, the latency must stay at
    // exactly that.
    output.write(std::vector<uint8_t>(1600));
    EXPECT_FALSE(output.waitForRoom(20ms));
    EXPECT_EQ(output.latency(), 100ms);
    // The thread may call wake() before or during the wait below. Both must end it, or the test
    // would hang for an hour.
    const std::jthread waker([&] { output.wake(); });
    EXPECT_FALSE(output.waitForRoom(1h));
    output.resume();
    EXPECT_TRUE(test::waitUntil([&] { return output.latency() == 0us; }));
}

TEST(AudioOutput, KeepsTimeWithoutASoundServer) {
    // Without a server an output still opens and an input does not. A sample rate of 0 gives no
    // output either way.
    expectToKeepTime(*Output::open(kCameraSound));
    EXPECT_EQ(Output::open({0, 1, 16}), nullptr);
    EXPECT_EQ(audio::Input::open(kCameraSound), nullptr);
    EXPECT_EQ(audio::defaultDevice(Direction::Playback).state, audio::DeviceState::NoServer);
}

TEST(AudioOutput, KeepsTimeAfterTheServerHasGoneAndPlaysAgainWhenItIsBack) {
    // Optional, so that the server can be ended and started again in the middle of the test.
    std::optional<SoundServer> server(std::in_place);
    const auto output = Output::open(kCameraSound, Output::kDefaultBuffer, 50ms);
    ASSERT_TRUE(output->isAudible());
    server.reset();
    ASSERT_TRUE(test::waitUntil([&] { return !output->isAudible(); }));
    expectToKeepTime(*output);

    server.emplace();
    // A new output shows that the server is back before the older one is expected to find it.
    EXPECT_TRUE(Output::open(kCameraSound)->isAudible());
    ASSERT_TRUE(test::waitUntil([&] {
        play(*output, test::Samples(400));
        return output->isAudible();
    })) << "the output that played before";
    output->pause();
    output->resume();
    play(*output, test::makeTone(440, 8000, 600ms));
    EXPECT_TRUE(test::waitUntil([&] { return hasPitch(server->heard(), SoundServer::kSampleRate, 440); }));
}

TEST(AudioOutput, FindsAServerThatComesAfterIt) {
    const auto output = Output::open(kCameraSound, Output::kDefaultBuffer, 50ms);
    EXPECT_FALSE(output->isAudible());
    const SoundServer server;
    // Each round plays 400 samples, 50 ms, because the output has to find the server while it is
    // in use.
    ASSERT_TRUE(test::waitUntil([&] {
        play(*output, test::Samples(400));
        return output->isAudible();
    }));
    play(*output, test::makeTone(440, 8000, 600ms));
    EXPECT_TRUE(test::waitUntil([&] { return hasPitch(server.heard(), SoundServer::kSampleRate, 440); }));
}

TEST(AudioInput, RecordsTheMicrophoneUntilItIsTakenAway) {
    const SoundServer server;
    const auto input = audio::Input::open(kCameraSound);
    ASSERT_NE(input, nullptr);
    // 1600 samples are 200 ms at 8000 Hz.
    test::Samples block(1600);
    const auto read = [&] { return input->read({reinterpret_cast<uint8_t*>(block.data()), block.size() * 2}, 1s); };

    const auto speaker = server.speak(test::makeTone(600, SoundServer::kSampleRate, 10s));
    // The first blocks may hold sound from before the tone, so reading goes on until one has its
    // pitch.
    ASSERT_TRUE(test::waitUntil([&] { return read() == audio::Input::Status::Filled && hasPitch(block, 8000, 600); }));

    test::outputOf({"pactl", "unload-module", "module-remap-source"});
    // Blocks recorded before the removal may still come first; the loop reads past them until the
    // loss is reported.
    EXPECT_TRUE(test::waitUntil([&] { return read() == audio::Input::Status::Lost; }));
    EXPECT_EQ(audio::Input::open(kCameraSound), nullptr) << "what the speakers play is no microphone";
}

} // namespace
