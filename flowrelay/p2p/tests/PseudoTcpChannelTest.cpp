#include "flowrelay/p2p/base/Clock.h"
#include "flowrelay/p2p/base/Thread.h"
#include "flowrelay/p2p/tests/support/FakeDatagramPath.h"
#include "flowrelay/p2p/tests/support/LogCapture.h"
#include "flowrelay/p2p/tests/support/OnThread.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>

using TRBP2P::pseudoTcpChannel;

namespace test {
namespace {

// What the tunnel channel would do with a stream: read on every read event, note the rest.
class StreamUser : public evtlink::hasSlots {
public:
    explicit StreamUser(pseudoTcpChannel* channel) : m_channel(channel) {
        channel->signalEvent.connect(this, &StreamUser::onEvent);
    }
    ~StreamUser() override { disconnectAll(); }

    std::atomic<bool> open{false};
    std::atomic<int> writeEvents{0};
    std::atomic<int> closedWith{-1};

    std::string received() const {
        std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    void onEvent(pseudoTcpChannel*, int event, int error) {
        if (event & pseudoTcpChannel::SE_OPEN)
            open = true;
        if (event & pseudoTcpChannel::SE_WRITE)
            ++writeEvents;
        if (event & pseudoTcpChannel::SE_READ) {
            std::uint8_t buffer[4096];
            std::size_t count = 0;
            while (closedWith < 0 && m_channel->read(buffer, sizeof buffer, &count) == pseudoTcpChannel::SR_SUCCESS) {
                std::lock_guard lock(m_mutex);
                m_received.append(reinterpret_cast<const char*>(buffer), count);
            }
        }
        if (event & pseudoTcpChannel::SE_CLOSE)
            closedWith = error;
    }

    pseudoTcpChannel* m_channel;
    mutable std::mutex m_mutex;
    std::string m_received;
};

// Threads that the test turns by hand, and a clock that only it moves.
struct HandTurned {
    explicit HandTurned(std::uint32_t options)
        : sessions{{pair, 0, &workers[0], true, options}, {pair, 1, &workers[1], false, options}} {
        for (int side = 0; side < 2; ++side) {
            channels[side] = new pseudoTcpChannel(&stream, &sessions[side], [this] { return now.load(); });
            users[side] = std::make_unique<StreamUser>(channels[side]);
        }
    }
    void turn() {
        for (bool busy = true; busy;) {
            busy = pair.deliverQueued() > 0;
            for (TRBBase::thread* queue : {&stream, &workers[0], &workers[1]}) {
                TRBBase::message msg;
                while (queue->get(msg, 0)) {
                    queue->dispatch(msg);
                    busy = true;
                }
            }
        }
    }

    std::atomic<std::uint32_t> now{1000};
    TRBBase::thread stream;
    TRBBase::thread workers[2];
    DatagramPair pair;
    FakeStreamSession sessions[2];
    pseudoTcpChannel* channels[2];
    std::unique_ptr<StreamUser> users[2];
};

TEST(PseudoTcpChannel, AWriteRearmsTheRetransmissionClock) {
    HandTurned rig(0x11); // acknowledge at once, so that an idle engine asks for nothing but its idle clock
    for (int side = 0; side < 2; ++side)
        ASSERT_TRUE(rig.channels[side]->connect());
    EXPECT_FALSE(rig.channels[0]->connect());
    for (int side = 0; side < 2; ++side)
        rig.sessions[side].channel()->becomeWritable();
    rig.turn();
    ASSERT_TRUE(rig.users[0]->open && rig.users[1]->open);
    EXPECT_GT(rig.workers[0].nextDelay(), 3000);

    rig.pair.setDropping(true); // the lone segment is lost
    const std::uint8_t byte = 1;
    std::size_t count = 0;
    ASSERT_EQ(rig.channels[0]->write(&byte, 1, &count), pseudoTcpChannel::SR_SUCCESS);
    EXPECT_EQ(count, 1u);
    EXPECT_LE(rig.workers[0].nextDelay(), 1000);

    for (int side = 0; side < 2; ++side)
        rig.sessions[side].destroyTransportChannel();
    rig.turn(); // they delete themselves
}

TEST(PseudoTcpChannel, OnlyTheInitiatorConnects) {
    HandTurned rig(0x11);
    ASSERT_TRUE(rig.channels[1]->connect());
    rig.sessions[1].channel()->becomeWritable();
    rig.turn();
    EXPECT_EQ(rig.pair.sent(), 0u);
    ASSERT_TRUE(rig.channels[0]->connect());
    rig.sessions[0].channel()->becomeWritable();
    rig.turn();
    EXPECT_TRUE(rig.users[0]->open && rig.users[1]->open);
    for (int side = 0; side < 2; ++side)
        rig.sessions[side].destroyTransportChannel();
    rig.turn();
}

TEST(PseudoTcpChannel, SizesItsSegmentsByTheNewRoutesMtu) {
    HandTurned rig(0x11);
    for (int side = 0; side < 2; ++side) {
        ASSERT_TRUE(rig.channels[side]->connect());
        rig.sessions[side].channel()->becomeWritable();
    }
    rig.turn();
    ASSERT_TRUE(rig.users[0]->open);
    // The socket's estimate for a connected address is 1492 bytes, so a segment carries 1376.
    rig.sessions[0].channel()->changeRoute(TRBBase::socketAddress("127.0.0.1", 9));
    const std::string data(5000, 'm');
    std::size_t count = 0;
    ASSERT_EQ(rig.channels[0]->write(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), &count),
              pseudoTcpChannel::SR_SUCCESS);
    rig.turn();
    EXPECT_EQ(rig.pair.largest(), 1376u + TRBP2P::pseudoTcp::kHeaderSize);
    EXPECT_EQ(rig.users[1]->received(), data);
    for (int side = 0; side < 2; ++side)
        rig.sessions[side].destroyTransportChannel();
    rig.turn();
}

TEST(PseudoTcpChannel, CarriesAStreamAndEndsWhenItsTransportGoes) {
    LogCapture log;
    TRBBase::thread stream(nullptr, "stream");
    TRBBase::thread workers[2];
    DatagramPair pair;
    FakeStreamSession sessions[2] = {{pair, 0, &workers[0], true}, {pair, 1, &workers[1], false}};
    pseudoTcpChannel* channels[2];
    std::unique_ptr<StreamUser> users[2];
    for (int side = 0; side < 2; ++side) {
        channels[side] = new pseudoTcpChannel(&stream, &sessions[side], TRBBase::timeMs);
        users[side] = std::make_unique<StreamUser>(channels[side]);
    }
    for (TRBBase::thread* each : {&stream, &workers[0], &workers[1]})
        ASSERT_EQ(each->start(), 0);
    pair.startPump();

    // The session's channel is made on the stream thread, as the tunnel channel does it.
    onThread(stream, [&] {
        for (int side = 0; side < 2; ++side) {
            channels[side]->connect();
            sessions[side].channel()->becomeWritable();
        }
    });
    ASSERT_TRUE(waitUntil([&] { return users[0]->open && users[1]->open; }));

    std::string sent;
    for (int i = 0; sent.size() < 300000; ++i)
        sent += "line " + std::to_string(i) + " of the stream\n";
    std::size_t written = 0;
    while (written < sent.size()) {
        std::size_t count = 0;
        const int events = users[0]->writeEvents;
        const auto result = channels[0]->write(reinterpret_cast<const std::uint8_t*>(sent.data()) + written,
                                               sent.size() - written, &count);
        ASSERT_NE(result, pseudoTcpChannel::SR_ERROR);
        if (result == pseudoTcpChannel::SR_SUCCESS)
            written += count;
        else
            ASSERT_TRUE(waitUntil([&] { return users[0]->writeEvents > events; }));
    }
    ASSERT_TRUE(waitUntil([&] { return users[1]->received().size() == sent.size(); }));
    EXPECT_EQ(users[1]->received(), sent);

    onThread(stream, [&] { sessions[1].destroyTransportChannel(); });
    ASSERT_TRUE(waitUntil([&] { return users[1]->closedWith >= 0; }));
    EXPECT_EQ(users[1]->closedWith, 0);
    EXPECT_TRUE(waitUntil([&] { return log.count("end destroy pseudoTcpChannel") == 1; }));
    onThread(stream, [&] { sessions[0].destroyTransportChannel(); });
    EXPECT_TRUE(waitUntil([&] { return log.count("end destroy pseudoTcpChannel") == 2; }));
}

} // namespace
} // namespace test
