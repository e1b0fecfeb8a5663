#include "engine/platform/CQM2Thread.h"
#include "engine/platform/PlatSync.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr int kAnHourMs = 3'600'000;

class Sleeper final : public CQM2Thread {
public:
    ~Sleeper() override { Stop(); }

    std::atomic<int> runs = 0;
    std::atomic<int> steps = 0;

private:
    unsigned Run() override {
        ++runs;
        while (!ShouldExit()) {
            ++steps;
            Sleep(kAnHourMs);
        }
        return 0;
    }
};

TEST(Thread, RestartsAndStopsInTheMiddleOfASleep) {
    Sleeper worker;
    size_t threadsAtRest = 0;
    for (int round = 1; round <= 50; ++round) {
        ASSERT_TRUE(worker.Start(round));
        ASSERT_TRUE(worker.Start(999));
        EXPECT_EQ(worker.GetStartParam(), uint32_t(round));
        EXPECT_EQ(worker.runs, round - 1) << "ran before Resume";
        ASSERT_TRUE(worker.Resume());
        ASSERT_TRUE(test::waitUntil([&] { return worker.steps == round; }));
        if (round == 1)
            threadsAtRest = test::threadCount() - 1;
        worker.Stop();
    }
    EXPECT_TRUE(test::waitUntil([&] { return test::threadCount() == threadsAtRest; }));
}

TEST(Thread, ThatWasNeverResumedRunsOnlyToSeeItsExit) {
    Sleeper worker;
    worker.Start();
    EXPECT_TRUE(worker.SetPriority(-2));
    EXPECT_FALSE(worker.SetPriority(3));
    worker.Stop();
    EXPECT_EQ(worker.runs, 1);
    EXPECT_EQ(worker.steps, 0);
}

TEST(Thread, IsWokenButNotWhileSuspended) {
    Sleeper worker;
    worker.Start();
    worker.Resume();
    ASSERT_TRUE(test::waitUntil([&] { return worker.steps == 1; }));
    worker.Suspend();
    worker.Wake();
    EXPECT_FALSE(test::waitUntil([&] { return worker.steps > 1; }, std::chrono::milliseconds(50)));
    worker.Resume();
    EXPECT_TRUE(test::waitUntil([&] { return worker.steps == 2; }));
}

TEST(Event, ResetsItselfOnlyWhenAskedTo) {
    for (const int type : {CQM2Event::kAutoReset, CQM2Event::kManualReset}) {
        CQM2Event event(type);
        EXPECT_EQ(event.Wait(0), kPlatFailed);
        const std::jthread setter([&] { event.Set(); });
        EXPECT_EQ(event.Wait(), kPlatOk);
        EXPECT_EQ(event.Wait(0), type == CQM2Event::kAutoReset ? kPlatFailed : kPlatOk);
        event.Reset();
        EXPECT_EQ(event.Wait(1), kPlatFailed);
    }
    EXPECT_EQ(PlatEventWait(nullptr, CQM2Event::kForever), kPlatBadArgument);
}

TEST(Semaphore, CountsUpToItsMaximumAndIsSharedByName) {
    EXPECT_EQ(PlatSemaphoreCreate(nullptr, 2, 1), nullptr);
    EXPECT_EQ(PlatSemaphoreCreate(nullptr, 0, 0), nullptr);

    PlatSemaphore* first = PlatSemaphoreCreate("frames", 1, 1);
    PlatSemaphore* second = PlatSemaphoreCreate("frames", 0, 5);
    EXPECT_EQ(PlatSemaphoreRelease(second), kPlatFailed);
    EXPECT_EQ(PlatSemaphoreWait(second), kPlatOk);
    std::jthread([&] { PlatSemaphoreRelease(first); }).join();
    EXPECT_EQ(PlatSemaphoreWait(second), kPlatOk);
    PlatSemaphoreDestroy(first);
    PlatSemaphoreDestroy(second);
}

} // namespace
