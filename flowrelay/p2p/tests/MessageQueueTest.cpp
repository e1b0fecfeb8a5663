// Worker threads: posting, delayed messages, synchronous sends, clearing and stopping.
#include "flowrelay/p2p/base/Clock.h"
#include "flowrelay/p2p/base/Log.h"
#include "flowrelay/p2p/base/SocketServer.h"
#include "flowrelay/p2p/base/Thread.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using namespace TRBBase;

namespace {

// Counts its deletions, so that a test sees who dropped the data.
struct CountedData : messageData {
    // The counter is only pointed to, so it must outlive the data, including data still waiting in
    // a queue.
    explicit CountedData(std::atomic<int>* counter) : deleted(counter) {}
    ~CountedData() override { ++*deleted; }
    std::atomic<int>* deleted;
};

// Notes the id and the running thread of each message. The lock lets a test poll seen(), which
// returns a copy, while a worker is still adding; `threads` has no such reader and is read
// directly once the worker has stopped.
struct Recorder : messageHandler {
    void onMessage(message& msg) override {
        std::lock_guard lock(mutex);
        ids.push_back(msg.id);
        threads.push_back(thread::current());
    }
    std::vector<std::uint32_t> seen() {
        std::lock_guard lock(mutex);
        return ids;
    }
    std::mutex mutex;
    std::vector<std::uint32_t> ids;
    std::vector<thread*> threads;
};

TEST(MessageQueue, HandsOutImmediateMessagesInOrderThenDueDelayedOnes) {
    messageQueue queue;
    Recorder handler;
    // Taken before the post, since the delay counts from there.
    const std::uint32_t start = timeMs();
    // Posted in the reverse of the expected order. Message 1 comes first although message 2, with
    // a delay of 0, is already due: immediate messages go ahead of delayed ones.
    queue.postDelayed(40, &handler, 3);
    queue.postDelayed(0, &handler, 2);
    queue.post(&handler, 1);
    message msg;
    std::vector<std::uint32_t> order;
    while (order.size() < 3 && queue.get(msg, 1000))
        order.push_back(msg.id);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_GE(timeDiff(timeMs(), start), 40);
}

TEST(MessageQueue, GetWithoutWaitingReturnsAtOnceWhenNothingIsDue) {
    messageQueue queue;
    Recorder handler;
    queue.postDelayed(10000, &handler, 1);
    message msg;
    const std::uint32_t start = timeMs();
    EXPECT_FALSE(queue.get(msg, 0));
    // The bound is loose for slow machines, yet far below the 10 seconds that the message still
    // has to wait.
    EXPECT_LT(timeDiff(timeMs(), start), 1000);
    EXPECT_EQ(queue.nextDelay() > 0, true);
}

TEST(MessageQueue, PeekKeepsTheMessageForTheNextGet) {
    messageQueue queue;
    Recorder handler;
    queue.post(&handler, 7);
    const message* peeked = queue.peek(0);
    ASSERT_NE(peeked, nullptr);
    EXPECT_EQ(peeked->id, 7u);
    message taken;
    // Peeking did not take the message, so this get returns the same one, and the next finds
    // nothing.
    ASSERT_TRUE(queue.get(taken, 0));
    EXPECT_EQ(taken.id, 7u);
    EXPECT_FALSE(queue.get(taken, 0));
}

TEST(MessageQueue, DisposeMessagesDeleteTheirDataAndAreNeverHandedOut) {
    messageQueue queue;
    std::atomic<int> deleted{0};
    queue.dispose(std::make_unique<CountedData>(&deleted));
    message msg;
    // The get deletes the data on its way and still reports that there is no message.
    EXPECT_FALSE(queue.get(msg, 0));
    EXPECT_EQ(deleted, 1);
}

TEST(MessageQueue, ClearDropsMatchingMessagesAndTheirData) {
    messageQueue queue;
    Recorder a, b;
    std::atomic<int> deleted{0};
    queue.post(&a, 1, std::make_unique<CountedData>(&deleted));
    queue.post(&b, 1, std::make_unique<CountedData>(&deleted));
    queue.postDelayed(5, &a, 2, std::make_unique<CountedData>(&deleted));
    queue.post(&b, 2);
    // Takes the immediate and the delayed message of one handler, so two data objects go.
    queue.clear(&a);
    EXPECT_EQ(deleted, 2);
    // A null handler matches every handler, so this removes what is left with id 1 and spares the
    // message with id 2.
    queue.clear(nullptr, 1);
    EXPECT_EQ(deleted, 3);
    message msg;
    ASSERT_TRUE(queue.get(msg, 100));
    EXPECT_EQ(msg.handler, &b);
    EXPECT_EQ(msg.id, 2u);
    // Waits longer than the 5 ms of the cleared delayed message, which would show up here had it
    // stayed.
    EXPECT_FALSE(queue.get(msg, 20));
}

TEST(MessageQueue, AHandlerThatGoesAwayTakesItsMessagesWithIt) {
    messageQueue queue;
    std::atomic<int> deleted{0};
    {
        Recorder shortLived;
        queue.post(&shortLived, 1, std::make_unique<CountedData>(&deleted));
        queue.postDelayed(5, &shortLived, 2);
    }
    // Two messages were dropped but only the first carried data. The get below outwaits the 5 ms
    // delay of the second.
    EXPECT_EQ(deleted, 1);
    message msg;
    EXPECT_FALSE(queue.get(msg, 20));
}

TEST(MessageQueue, LogsATimeSensitiveMessageThatWaitedTooLong) {
    // Static because the sink is a lambda without captures and stays installed after the test has
    // ended.
    static std::vector<std::string> lines;
    TRBP2P::initLog();
    TRBP2P::setLogLevel(logWarn);
    TRBP2P::setLogCallback([](int, const char* line, int length) { lines.emplace_back(line, length); });
    messageQueue queue;
    Recorder handler;
    // The last argument marks the message as time-sensitive; the lateness is reported by get, when
    // the message is taken out.
    queue.post(&handler, 9, nullptr, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(25)); // the lateness itself is under test
    message msg;
    ASSERT_TRUE(queue.get(msg, 0));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("FC=TRBBase::messageQueue::get;MSG=id: 9 delay: "), std::string::npos) << lines[0];
}

TEST(Thread, NamesItselfAndCutsLongNames) {
    thread unnamed;
    // The default name is the 5 characters of "HRP2P" followed by 8 more.
    EXPECT_EQ(std::string(unnamed.name()).size(), 13u);
    EXPECT_EQ(std::string(unnamed.name()).rfind("HRP2P", 0), 0u);
    thread longName(nullptr, "ABCDEFGHIJKLMNOPQRST");
    // 20 letters are cut to 15, which is what Linux allows for a thread name besides its closing
    // zero.
    EXPECT_STREQ(longName.name(), "ABCDEFGHIJKLMNO");
}

TEST(Thread, RunsPostedMessagesOnItsOwnThread) {
    thread worker(nullptr, "worker");
    ASSERT_EQ(worker.start(), 0);
    Recorder handler;
    for (std::uint32_t id = 1; id <= 100; ++id)
        worker.post(&handler, id);
    ASSERT_TRUE(test::waitUntil([&] { return handler.seen().size() == 100; }));
    // Stopping first means that the worker no longer writes `threads`, which is read below without
    // the lock.
    worker.stop();
    std::vector<std::uint32_t> expected(100);
    for (std::uint32_t id = 1; id <= 100; ++id)
        expected[id - 1] = id;
    EXPECT_EQ(handler.seen(), expected);
    for (thread* each : handler.threads)
        EXPECT_EQ(each, &worker);
}

TEST(Thread, SendReturnsAfterTheHandlerRanOnTheTarget) {
    thread worker;
    ASSERT_EQ(worker.start(), 0);
    // The members are plain, without a lock or atomics: the test reads them only after send has
    // returned, and by then the handler must have finished.
    struct Slow : messageHandler {
        void onMessage(message&) override {
            ranOn = thread::current();
            done = true;
        }
        thread* ranOn = nullptr;
        bool done = false;
    } handler;
    // From a plain thread that the library did not make.
    std::thread caller([&] { worker.send(&handler, 1); });
    caller.join();
    EXPECT_TRUE(handler.done);
    EXPECT_EQ(handler.ranOn, &worker);
    worker.send(&handler, 2); // and from the test's own thread
    EXPECT_EQ(handler.ranOn, &worker);
}

TEST(Thread, TwoThreadsMaySendToEachOtherAtTheSameTime) {
    thread left, right;
    ASSERT_EQ(left.start(), 0);
    ASSERT_EQ(right.start(), 0);
    // Message 1 makes each worker send to the other from inside its handler, so both can be
    // blocked in send at once. Each must serve the other's message while it waits, or neither send
    // would ever return. The sink does nothing, which ends the exchange there.
    struct Echo : messageHandler {
        void onMessage(message& msg) override {
            if (msg.id == 1)
                other->send(&peer->sink, 2);
            ++count;
        }
        thread* other = nullptr;
        Echo* peer = nullptr;
        struct Sink : messageHandler {
            void onMessage(message&) override {}
        } sink;
        std::atomic<int> count{0};
    } onLeft, onRight;
    onLeft.other = &right;
    onLeft.peer = &onRight;
    onRight.other = &left;
    onRight.peer = &onLeft;
    std::thread a([&] { left.send(&onLeft, 1); });
    std::thread b([&] { right.send(&onRight, 1); });
    a.join();
    b.join();
    EXPECT_EQ(onLeft.count, 1);
    EXPECT_EQ(onRight.count, 1);
}

TEST(Thread, SendOnItsOwnThreadRunsAtOnceAndToAStoppedThreadReturns) {
    thread worker;
    Recorder handler;
    // This worker was never started. A send to it has to return without running the handler
    // instead of waiting for a thread that will not answer.
    worker.stop();
    worker.send(&handler, 1);
    EXPECT_TRUE(handler.seen().empty());
    thread running;
    ASSERT_EQ(running.start(), 0);
    struct Nested : messageHandler {
        void onMessage(message& msg) override {
            // The id is recorded after the nested send returns, so 2 ahead of 1 shows that the
            // inner message ran at once, within the outer one.
            if (msg.id == 1)
                self->send(this, 2);
            ids.push_back(msg.id);
        }
        thread* self = nullptr;
        std::vector<std::uint32_t> ids;
    } nested;
    nested.self = &running;
    running.send(&nested, 1);
    EXPECT_EQ(nested.ids, (std::vector<std::uint32_t>{2, 1}));
}

TEST(Thread, ClearingAPendingSendReleasesItsSender) {
    thread worker;
    ASSERT_EQ(worker.start(), 0);
    std::atomic<bool> holding{false}, release{false};
    // Occupies the worker until it is released, which keeps the send below pending in the queue.
    struct Blocker : messageHandler {
        void onMessage(message&) override {
            *holding = true;
            while (!*release)
                std::this_thread::yield();
        }
        std::atomic<bool>* holding;
        std::atomic<bool>* release;
    } blocker;
    blocker.holding = &holding;
    blocker.release = &release;
    Recorder never;
    worker.post(&blocker, 1);
    // Without this wait the worker might not be inside the blocker yet when the send is posted.
    ASSERT_TRUE(test::waitUntil([&] { return holding.load(); }));
    std::atomic<bool> returned{false};
    std::thread sender([&] {
        worker.send(&never, 5);
        returned = true;
    });
    // The send cannot run while the blocker holds the worker; clearing it lets the sender go.
    while (!returned) {
        // Repeated because the sender may not have queued its message yet when the first clear
        // runs.
        worker.clear(&never);
        std::this_thread::yield();
    }
    sender.join();
    // Released only after the sender has come back, so the worker cannot have freed it by running
    // the message.
    release = true;
    worker.stop();
    EXPECT_TRUE(never.seen().empty());
}

// One thread sends and two post, and all three add delayed messages, while the worker is stopped
// under them. They go on calling it after the stop, so a send caught by it or made later has to
// return, or the joins would hang.
TEST(Thread, StopsCleanlyWhileOthersPostAndSend) {
    auto worker = std::make_unique<thread>();
    ASSERT_EQ(worker->start(), 0);
    Recorder handler;
    std::atomic<bool> stop{false};
    std::vector<std::thread> posters;
    for (int i = 0; i < 3; ++i)
        posters.emplace_back([&, i] {
            while (!stop) {
                if (i == 0)
                    worker->send(&handler, 1);
                else
                    worker->post(&handler, 2);
                worker->postDelayed(1, &handler, 3);
            }
        });
    // Waits until more than 1000 messages have run, so that the stop falls into full traffic.
    ASSERT_TRUE(test::waitUntil([&] { return handler.seen().size() > 1000; }));
    worker->stop();
    stop = true;
    for (std::thread& each : posters)
        each.join();
    // Destroyed only after the joins, since the posting threads use the worker until they end.
    worker.reset();
}

// Two transports torn down at once, each on a thread of its own, build a worker thread on one while a handler goes away
// on the other. The handler's destructor clears every listed queue, and must not reach a thread that is still being
// built: the thread sanitizer tells such a reach, which nothing orders after the build.
TEST(Thread, AHandlerGoingAwayElsewhereNeverReachesAThreadStillBeingBuilt) {
    constexpr int kThreadsBuilt = 2000;
    std::atomic<bool> building{true};
    std::thread builder([&] {
        for (int built = 0; built < kThreadsBuilt; ++built)
            thread fresh;
        building = false;
    });
    // Each turn makes and destroys one handler, so its destructor keeps clearing the listed queues
    // while the other thread builds and destroys 2000 threads.
    while (building)
        Recorder goneAtOnce;
    builder.join();
}

TEST(SocketServer, WakeUpEndsAWaitFromAnotherThread) {
    platformSocketServer server;
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        server.wakeUp();
    });
    const std::uint32_t start = timeMs();
    // The wait itself has no time limit, so it is the wake-up that has to end it; the 30 second
    // bound only leaves room for a slow machine.
    EXPECT_TRUE(server.wait(platformSocketServer::kForever, false));
    EXPECT_LT(timeDiff(timeMs(), start), 30000);
    waker.join();
}

} // namespace
