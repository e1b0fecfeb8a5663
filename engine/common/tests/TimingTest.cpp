/*
 * Drives CMClock and CMBenchmark with a tick function of the test instead of real time, so the
 * expected values are exact sums. The clock tests vary speed, pausing and the start tick. The
 * benchmark test measures one item twice, then fills the table and restarts it.
 */
#include "engine/common/CMBenchmark.h"
#include "engine/common/CMClock.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, KeepsExactTimeAtEverySpeedAndAcrossTheTickWrap) {
    constexpr uint32_t kStartMs = 100'000;
    // The second start lets the 32-bit tick overflow to 0 about halfway through the 10,000 steps.
    for (const uint32_t firstTick : {0u, UINT32_MAX - 5000}) {
        for (const float speed : {0.25f, 0.5f, 0.7f, 1.f, 1.25f, 1.5f, 2.f, 4.f, -2.f}) {
            uint32_t ticks = firstTick;
            CMClock clock([&] { return ticks; });
            clock.SetSpeed(speed);
            clock.Start(kStartMs, false);
            // Reading at every tick would expose a rounding loss that adds up from call to call.
            for (int step = 0; step < 10'000; ++step, ++ticks)
                clock.GetTime();
            EXPECT_NEAR(clock.GetTime(), kStartMs + 10'000 * speed, 1) << speed << " from " << firstTick;
        }
    }
}

TEST(Clock, CountsEachStretchOfTimeAtItsOwnSpeed) {
    uint32_t ticks = 0;
    CMClock clock([&] { return ticks += 100; }); // every call takes 100 ms
    clock.SetTime(500);
    // SetTime before Start has no effect.
    EXPECT_EQ(clock.GetTime(), 0u);
    clock.Start(1000, false);
    clock.SetSpeed(4);
    clock.Pause();
    // 1000, plus 100 ms at speed 1, plus 100 ms at speed 4.
    EXPECT_EQ(clock.GetTime(), 1500u);
    clock.SetTime(7000);
    EXPECT_EQ(clock.GetTime(), 7000u);
    clock.SetSpeed(0);
    clock.Resume();
    // Time still advances by 100 ms after SetSpeed(0), so 0 does not freeze the clock.
    EXPECT_EQ(clock.GetTime(), 7100u);
    clock.Reset();
    EXPECT_EQ(clock.GetTime(), 0u);
}

TEST(Benchmark, SumsMeasurementsAndKeepsTheirExtremes) {
    using enum CMBenchmark::Which;
    uint32_t now = 1;
    CMBenchmark table([&] { return now; });
    for (const uint32_t duration : {5, 9}) {
        const CMBenchmark::Scope step(table, 4);
        now += duration;
    }
    // This extra end adds no measurement: the total below stays 5 + 9 = 14 over two.
    EXPECT_EQ(table.EndItem(4, 1), 0);
    for (const auto& [which, expected] :
         {std::pair{Total, CMBenchmark::Result{14, 2}}, {Shortest, {5, 0}}, {Longest, {9, 1}}}) {
        CMBenchmark::Result result;
        EXPECT_EQ(table.GetItemResult(4, which, &result), 0);
        EXPECT_EQ(result, expected);
    }

    for (uint32_t id = 100; id < 119; ++id)
        EXPECT_EQ(table.BeginItem(id), 0);
    // Item 4 and the ids 100 to 118 make 20 items, and one more is refused.
    EXPECT_EQ(table.BeginItem(119), 3);
    const CMBenchmark::Config restart{4, 0};
    table.SetConfig(&restart);
    EXPECT_EQ(table.EndItem(4, 1), 2);
}

} // namespace
