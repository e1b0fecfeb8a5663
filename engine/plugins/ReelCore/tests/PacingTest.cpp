/*
 * Checks how pictures and sound keep to a clock. The pacing tests feed a pacer with clock times
 * chosen by the test and list the pictures it gives out; the others run the speed governor on a
 * clock of their own, and measure length, pitch and jumps in sound that has been sped up, slowed
 * down or shortened.
 */
#include "ScriptedPlugins.h"
#include "engine/plugins/ReelCore/audio/CMAudioSpeedChanger.h"
#include "engine/plugins/ReelCore/audio/CatchUp.h"
#include "engine/plugins/ReelCore/pacing/VideoPacer.h"
#include "tests/support/Sound.h"

#include <gmock/gmock.h>

using namespace std::chrono_literals;
using namespace testing;

namespace {

class Pacing : public Test {
protected:
    void open(bool hardware = false) {
        m_script.videoMs = 60'000;
        m_stream = makeStream(m_script, hardware);
        ASSERT_EQ(m_stream->Open("clip"), QM2_OK);
        m_pacer.emplace(*m_stream, m_governor);
    }

    /// The times of the pictures shown when the clock is read at these times.
    std::vector<uint32_t> show(uint32_t fromMs, int stepMs, int steps) {
        std::vector<uint32_t> shown;
        for (int step = 0; step < steps; ++step) {
            QM2Picture picture;
            // A negative stepMs wraps in unsigned arithmetic and still gives the right time as
            // long as the clock stays at or above 0.
            if (uint32_t timeMs = 0; m_pacer->next(fromMs + step * stepMs, picture, timeMs) == QM2_OK)
                shown.push_back(timeOf(picture));
        }
        return shown;
    }

    QM2ModuleHub m_script;
    modulehub::Component<IQM2MediaOutputStream> m_stream;
    SpeedGovernor m_governor;
    std::optional<VideoPacer> m_pacer;
};

} // namespace

TEST_F(Pacing, ShowsEveryPictureOnceAndNoneEarly) {
    open();
    // The scripted pictures are 40 ms apart. A clock standing at 0 gives out two of them and no
    // more over five steps; the next six steps, up to 180 ms, give four, so two steps find nothing
    // due.
    EXPECT_THAT(show(0, 0, 5), ElementsAre(0, 40));
    EXPECT_THAT(show(30, 30, 6), ElementsAre(80, 120, 160, 200));
}

TEST_F(Pacing, KeepsUpWithFourfoldSpeedByDroppingPictures) {
    open();
    m_pacer->setFactor(4);
    // The clock goes to 12 000 ms in steps of 120 ms, or three pictures, so about two of three
    // have to be dropped.
    const auto shown = show(0, 4 * 30, 101);
    EXPECT_THAT(shown, SizeIs(101));
    EXPECT_NEAR(shown.back(), 12'000, 100);
}

TEST_F(Pacing, SoftwareWorksOffASmallLagAndJumpsOverALargeOne) {
    open();
    // At 300 ms the pictures still come one by one. At 900 ms the last one shown is 820 ms behind,
    // and the pacer goes on at 1000, one of the key frames that the reverse test meets every
    // second.
    EXPECT_THAT(show(300, 30, 3), ElementsAre(0, 40, 80));
    EXPECT_THAT(show(900, 30, 1), ElementsAre(1000));
}

TEST_F(Pacing, HardwareDropsAFewLatePicturesEachStepAndNeverJumps) {
    open(true);
    // Pictures 160 ms apart mean that three are dropped for each one shown.
    EXPECT_THAT(show(900, 30, 3), ElementsAre(120, 280, 440));
}

TEST_F(Pacing, ReverseHopsOverKeyFramesToTheBeginning) {
    open();
    m_pacer->setFactor(-1);
    // Ten clock readings from 2500 down to 250 ms give three pictures; once 0 has been shown, the
    // next call reports the end.
    EXPECT_THAT(show(2500, -250, 10), ElementsAre(2000, 1000, 0));
    QM2Picture picture;
    uint32_t timeMs = 0;
    EXPECT_EQ(m_pacer->next(0, picture, timeMs), QM2_ERR_FILESTREAM_END);
}

TEST(SpeedGovernor, DropsMorePicturesBeforeItSlowsDownAndLaterSpeedsUpAgain) {
    uint32_t nowMs = 0;
    std::vector<float> proposed;
    SpeedGovernor governor([&] { return nowMs; });
    governor.setCallback([&](float factor) {
        proposed.push_back(factor);
        governor.setFactor(factor);
    });
    const auto run = [&](uint32_t ms, bool farBehind) {
        for (const uint32_t end = nowMs + ms; nowMs < end; nowMs += 30)
            governor.update(farBehind);
    };
    governor.setFactor(4);

    // 38 s of lag raise the skip limit to 10 before any slower speed is proposed. Five more
    // seconds bring 3.6, a tenth below 4, and ten seconds without lag bring 3.8.
    run(38'000, true);
    EXPECT_EQ(governor.maxSkipCount(), 10);
    EXPECT_THAT(proposed, IsEmpty());
    run(5000, true);
    run(10'000, false);
    EXPECT_THAT(proposed, ElementsAre(FloatEq(3.6F), FloatEq(3.8F)));
}

TEST(SpeedChanger, ScalesLengthAndPitchAcrossInputsWithoutClicks) {
    const test::Samples tone = test::makeTone(200, 8000, 1s);
    const std::span bytes(reinterpret_cast<const uint8_t*>(tone.data()), tone.size() * 2);
    for (const float factor : {0.25F, 0.5F, 1.5F, 4.0F}) {
        CMAudioSpeedChanger changer;
        std::string output;
        // The 16 000 bytes go in as inputs of 125 samples, which cut through the waves of 40
        // samples. At factor 4 the result is about 2000 samples at 800 Hz.
        for (size_t at = 0; at < bytes.size(); at += 250) {
            ASSERT_EQ(changer.SetInput(bytes.subspan(at, 250), 16, 1), QM2_OK);
            uint8_t room[100];
            for (size_t produced = 0; changer.Remaining() > 0; output.append(room, room + produced))
                ASSERT_EQ(changer.Process(factor, room, produced), QM2_OK);
        }
        const test::Samples changed = test::toSamples(output);
        EXPECT_NEAR(changed.size(), 8000 / factor, 1) << factor;
        EXPECT_NEAR(test::pitchOf(changed, 8000), 200 * factor, 8 * factor);
        const auto click = std::ranges::adjacent_find(
            changed, [&](int one, int next) { return std::abs(next - one) > 1300 * (factor + 1); });
        EXPECT_EQ(click, changed.end()) << factor;
    }
}

TEST(CatchUp, ShortensSoundWithoutChangingItsPitchOrClicking) {
    const test::Samples tone = test::makeTone(330, 8000, 960ms);
    const auto* bytes = reinterpret_cast<const uint8_t*>(tone.data());
    std::string output;
    // Twelve units of 640 samples, or 80 ms each; between 5760 and 6720 of the 7680 samples must
    // be left.
    for (size_t at = 0; at < tone.size() * 2; at += 1280) {
        std::vector unit(bytes + at, bytes + at + 1280);
        shortenForCatchUp(unit, {});
        output.append(unit.begin(), unit.end());
    }
    const test::Samples shortened = test::toSamples(output);
    EXPECT_THAT(shortened.size(), AllOf(Ge(tone.size() * 3 / 4), Le(tone.size() * 7 / 8)));
    EXPECT_NEAR(test::pitchOf(shortened, 8000), 330, 10);
    EXPECT_EQ(std::ranges::adjacent_find(shortened, [](int one, int next) { return std::abs(next - one) > 2200; }),
              shortened.end());
}

TEST(SpeedChanger, CopiesEveryByteAtTheNormalRateEvenOfACutFrame) {
    const uint8_t pcm[] = {1, 2, 3, 4, 5, 6, 7};
    CMAudioSpeedChanger changer;
    ASSERT_EQ(changer.SetInput(pcm, 16, 1), QM2_OK);
    std::vector<uint8_t> output;
    // Rooms of 3 bytes cut through the 16-bit samples, yet all seven bytes must arrive in order.
    for (const size_t room : {3, 3, 3}) {
        uint8_t chunk[3];
        size_t produced = 0;
        ASSERT_EQ(changer.Process(1.0F, std::span(chunk).first(room), produced), QM2_OK);
        output.insert(output.end(), chunk, chunk + produced);
    }
    EXPECT_EQ(output, std::vector<uint8_t>(std::begin(pcm), std::end(pcm)));
    EXPECT_EQ(changer.Remaining(), 0U);
}

TEST(SpeedChanger, UsesUpAnInputThatEndsInPartOfAFrameAtAnyOtherRate) {
    const std::vector<uint8_t> pcm(1001, 0x10);
    // 1001 bytes are 500 mono frames and a spare byte, halved to 250 or doubled to 1000. In stereo
    // they are 250 frames, and every fourth one from the first makes 63. Three bytes hold no whole
    // stereo frame.
    for (const auto& [factor, bytes, channels, frames] : {std::tuple{2.0F, size_t{1001}, 1u, 250u},
                                                          {0.5F, size_t{1001}, 1u, 1000u},
                                                          {4.0F, size_t{1001}, 2u, 63u},
                                                          {2.0F, size_t{3}, 2u, 0u}}) {
        CMAudioSpeedChanger changer;
        ASSERT_EQ(changer.SetInput(std::span(pcm).first(bytes), 16, channels), QM2_OK);
        size_t total = 0;
        for (int round = 0; changer.Remaining() > 0 && round < 100; ++round) {
            uint8_t room[64];
            size_t produced = 0;
            ASSERT_EQ(changer.Process(factor, room, produced), QM2_OK);
            total += produced;
        }
        EXPECT_EQ(changer.Remaining(), 0U) << factor << " " << bytes;
        EXPECT_EQ(total, frames * 2 * channels) << factor << " " << bytes;
    }
}

TEST(SpeedChanger, KeepsChannelsApartAndSigns) {
    const uint8_t stereo24[] = {0, 0, 0x80, 0x10, 0, 0, 0, 0, 0, 0x30, 0, 0};
    CMAudioSpeedChanger changer;
    ASSERT_EQ(changer.SetInput(stereo24, 24, 2), QM2_OK);
    uint8_t output[12];
    size_t produced = 0;
    EXPECT_EQ(changer.Process(0, output, produced), QM2_ERR_INVALID_PARAM);
    ASSERT_EQ(changer.Process(0.5F, output, produced), QM2_OK);
    // The second frame lies halfway between the two input frames. On the left, 0x800000 is
    // negative and halves towards 0 to 0xC00000; on the right, 0x10 and 0x30 give 0x20.
    EXPECT_THAT(output, ElementsAre(0, 0, 0x80, 0x10, 0, 0, 0, 0, 0xC0, 0x20, 0, 0));
}
