#include "src/ui/Zerano/alarms/WgtAlarmTip.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

/// A wall clock that stands still until the test moves it, and counts how often the pop-up read it.
struct StoppedClock {
    WgtAlarmTip::Clock reader() {
        return [this] {
            ++reads;
            return seconds.load();
        };
    }
    std::atomic<qint64> seconds{1'000'000};
    std::atomic<int> reads{0};
};

TEST(AlarmTip, ClosesOnTheFirstTickSixWholeSecondsAfterItCame) {
    StoppedClock clock;
    WgtAlarmTip tip(nullptr, clock.reader());
    tip.show();
    ASSERT_EQ(clock.reads, 1);

    // Five whole seconds are not enough, however long the tick took to come.
    clock.seconds += 5;
    ASSERT_TRUE(test::waitUntil([&] { return clock.reads >= 3; }));
    EXPECT_TRUE(tip.isVisible());

    clock.seconds += 1;
    const int readsBefore = clock.reads;
    EXPECT_TRUE(test::waitUntil([&] { return !tip.isVisible(); }));
    EXPECT_EQ(clock.reads, readsBefore + 1);
}

} // namespace
