// Signals: order, disconnection by owner and by destruction, and disconnection while a slot runs.
#include "flowrelay/p2p/base/Signal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace {

struct Listener : evtlink::hasSlots {
    explicit Listener(std::string* log, char mark) : journal(log), name(mark) {}
    void onValue(int value) { *journal += name + std::to_string(value); }
    std::string* journal;
    char name;
};

TEST(Signal, CallsSlotsInTheOrderOfConnection) {
    std::string log;
    Listener a(&log, 'a'), b(&log, 'b');
    evtlink::signal<int> changed;
    changed.connect(&b, &Listener::onValue);
    changed.connect(&a, &Listener::onValue);
    changed(1);
    changed.disconnect(&b);
    changed(2);
    EXPECT_EQ(log, "b1a1a2");
}

TEST(Signal, ForgetsAnOwnerThatIsDestroyed) {
    std::string log;
    evtlink::signal<int> changed;
    {
        Listener gone(&log, 'g');
        changed.connect(&gone, &Listener::onValue);
        changed(1);
    }
    changed(2);
    EXPECT_EQ(log, "g1");
    EXPECT_FALSE(changed.hasConnections());
}

TEST(Signal, OwnerOutlivesItsSignal) {
    std::string log;
    Listener stays(&log, 's');
    {
        evtlink::signal<int> shortLived;
        shortLived.connect(&stays, &Listener::onValue);
    }
    // Destroying the owner must not touch the signal that went first.
    evtlink::signal<int> other;
    other.connect(&stays, &Listener::onValue);
    other(3);
    EXPECT_EQ(log, "s3");
}

TEST(Signal, ASlotMayDisconnectOthersAndItselfWhileItRuns) {
    std::string log;
    Listener a(&log, 'a'), b(&log, 'b');
    evtlink::hasSlots host;
    evtlink::signal<int> changed;
    changed.connect(&host, [&](int) {
        changed.disconnect(&b);
        changed.disconnect(&host);
    });
    changed.connect(&b, &Listener::onValue);
    changed.connect(&a, &Listener::onValue);
    changed(1);
    changed(2);
    EXPECT_EQ(log, "a1a2");
}

TEST(Signal, DisconnectingWaitsForASlotRunningOnAnotherThread) {
    evtlink::signal<int> changed;
    auto owner = std::make_unique<evtlink::hasSlots>();
    std::promise<void> entered;
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    changed.connect(owner.get(), [&](int) {
        entered.set_value();
        while (!release)
            std::this_thread::yield();
        finished = true;
    });
    std::thread emitter([&] { changed(1); });
    entered.get_future().wait();
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release = true;
    });
    owner->disconnectAll();
    EXPECT_TRUE(finished) << "disconnect returned while the slot still ran";
    owner.reset();
    changed(2);
    emitter.join();
    releaser.join();
}

} // namespace
