#include "flowrelay/p2p/tunnel/channel/TunnelChannel.h"
#include "base/Locked.h"
#include "flowrelay/p2p/base/Thread.h"
#include "flowrelay/p2p/tests/support/FakeDatagramPath.h"
#include "flowrelay/p2p/tests/support/LogCapture.h"
#include "flowrelay/p2p/tests/support/OnThread.h"
#include "flowrelay/p2p/tunnel/channel/TunnelSession.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <atomic>
#include <limits>
#include <mutex>
#include <random>
#include <thread>

using namespace TRBP2P;

// A case asks for more memory than exists, to see the channel cope with the refusal; a sanitizer's allocator would
// report the request instead of refusing it.
#ifdef __SANITIZE_ADDRESS__
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}
#endif
#ifdef __SANITIZE_THREAD__
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_options() {
    return "allocator_may_return_null=1";
}
#endif

namespace test {
namespace {

// The signalling session, reduced to what the channel sees; the test plays its events.
class FakeChannelSession : public channelSession {
public:
    FakeChannelSession(DatagramPair& pair, int side, TRBBase::thread* worker)
        : m_stream(pair, side, worker, side == 0), m_id("channelTransId01") {}

    TRBBase::thread* workerThread() const override { return m_stream.workerThread(); }
    std::uint32_t tcpOptions() const override { return m_stream.tcpOptions(); }
    bool isInitiator() const override { return m_stream.isInitiator(); }
    transportChannel* acquireTransportChannel() override { return m_stream.acquireTransportChannel(); }
    void destroyTransportChannel() override { m_stream.destroyTransportChannel(); }
    const std::string& transactionId() const override { return m_id; }
    bool accept(const std::string& key) override {
        const std::lock_guard lock(m_mutex);
        m_acceptedWith = key;
        return true;
    }
    bool reject(const std::string&) override { return true; }
    bool terminate(const std::string&) override { return true; }

    FakeTransportChannel* channel() { return m_stream.channel(); }
    /// The channel accepts on its own thread.
    std::string acceptedWith() const { return zr::copyLocked(m_mutex, m_acceptedWith); }

private:
    mutable std::mutex m_mutex;
    std::string m_acceptedWith;
    FakeStreamSession m_stream;
    std::string m_id;
};

class RecordingOwner : public channelOwner {
public:
    void chanStatusHandler(const std::string&, std::uint8_t status, std::uint8_t writable, std::uint8_t) override {
        std::lock_guard lock(m_mutex);
        channelStatuses.push_back(status | writable);
    }
    void reportSessionStatus(const std::string&, const sessionReference& session, std::uint8_t status) override {
        std::lock_guard lock(m_mutex);
        sessionStatuses.push_back(status);
        lastSession = session;
    }
    void deliverSessionData(const std::string&, const sessionReference&, const std::uint8_t* data,
                            std::size_t length) override {
        std::lock_guard lock(m_mutex);
        received.append(reinterpret_cast<const char*>(data), length);
    }
    void reportRoundTripTime(const std::string&, int) override {}
    bool channelsOverLimit() override { return false; }
    sessionRegistry& sessions() override { return shared ? *shared : registry; }

    template <class T>
    T read(T RecordingOwner::*member) {
        std::lock_guard lock(m_mutex);
        return this->*member;
    }

    std::vector<int> channelStatuses;
    std::vector<int> sessionStatuses;
    sessionReference lastSession;
    std::string received;
    sessionRegistry registry;
    sessionRegistry* shared = nullptr; // another owner's, as two channels of one client share theirs

private:
    std::mutex m_mutex;
};

// Two channels, as two processes would hold them, connected through a pseudo-TCP stream in memory.
struct ChannelPair {
    ChannelPair() : sessions{{pair, 0, &workers[0]}, {pair, 1, &workers[1]}} {
        for (TRBBase::thread* each : {&mains[0], &mains[1], &workers[0], &workers[1]})
            each->start();
        pair.startPump();
        for (int side = 0; side < 2; ++side)
            onThread(mains[side],
                     [&, side] { channels[side] = new tunnelChannel(&owners[side], &sessions[side], &mains[side]); });

        // The opener's request carries its key; the answer carries the other.
        Json::Value request;
        request["chanEncryKey"] = channels[0]->localChannelKey();
        onThread(mains[1],
                 [&] { sessions[1].signalState(&sessions[1], channelSession::stateRequestReceived, request); });
        EXPECT_TRUE(waitUntil([&] { return !sessions[1].acceptedWith().empty(); }));
        Json::Value accept;
        accept["chanEncryKey"] = sessions[1].acceptedWith();
        onThread(mains[1],
                 [&] { sessions[1].signalState(&sessions[1], channelSession::stateAccepted, Json::Value()); });
        onThread(mains[0], [&] { sessions[0].signalState(&sessions[0], channelSession::stateAcceptReceived, accept); });
        // The opener's pair works first: the answer to its first segment waits for the other side's pair.
        for (int side : {0, 1}) {
            onThread(workers[side], [&, side] {
                sessions[side].signalConnectionState(&sessions[side], channelSession::connectionConnected);
                sessions[side].channel()->becomeWritable();
            });
        }
        EXPECT_TRUE(waitUntil([&] {
            return owners[0].read(&RecordingOwner::channelStatuses) == std::vector<int>{0x20} &&
                   owners[1].read(&RecordingOwner::channelStatuses) == std::vector<int>{0x10};
        })) << statuses(0)
            << " / " << statuses(1);
    }
    std::string statuses(int side) {
        std::string text;
        for (int each : owners[side].read(&RecordingOwner::channelStatuses))
            text += std::to_string(each) + " ";
        return text;
    }

    ~ChannelPair() {
        for (int side = 0; side < 2; ++side)
            if (channels[side])
                onThread(mains[side], [&, side] { channels[side]->releaseChannel(); });
        for (int side = 0; side < 2; ++side)
            onThread(mains[side], [&, side] { sessions[side].destroyTransportChannel(); });
        // The pseudo-TCP channels end themselves on the main threads; they are stopped last.
        pair.detach(0);
        pair.detach(1);
    }

    sessionReference openSession() {
        auto* session = new tunnelSession(channels[0], 3);
        session->setId(0x01020304);
        EXPECT_TRUE(channels[0]->reserveSession());
        channels[0]->addLocalSession(std::unique_ptr<tunnelSession>(session));
        EXPECT_TRUE(waitUntil([&] {
            return owners[0].read(&RecordingOwner::sessionStatuses) == std::vector<int>{2} &&
                   owners[1].read(&RecordingOwner::sessionStatuses) == std::vector<int>{1};
        }));
        return {session, 0x01020304};
    }

    TRBBase::thread mains[2];
    TRBBase::thread workers[2];
    DatagramPair pair;
    FakeChannelSession sessions[2];
    RecordingOwner owners[2];
    tunnelChannel* channels[2] = {nullptr, nullptr};
};

std::string textOf(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; text.size() < length; ++i)
        text += std::to_string(i) + ",";
    text.resize(length);
    return text;
}

const std::uint8_t* bytesOf(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

TEST(TunnelChannel, OpensASessionAndCarriesEncryptedAndPlainData) {
    ChannelPair rig;
    const sessionReference opened = rig.openSession();

    // The opener encrypts the head of each send; the answering side sends plain, as its peers expect.
    const std::string first = textOf(30000);
    EXPECT_EQ(rig.channels[0]->sendData(bytesOf(first), first.size(), 1, opened.session, 20000), 30000);
    const std::string second = textOf(1000);
    EXPECT_EQ(rig.channels[0]->sendData(bytesOf(second), second.size(), 1, opened.session, 20000), 1000);
    EXPECT_TRUE(waitUntil([&] { return rig.owners[1].read(&RecordingOwner::received).size() == 31000; }));
    EXPECT_EQ(rig.owners[1].read(&RecordingOwner::received), first + second);

    const sessionReference answered = rig.owners[1].read(&RecordingOwner::lastSession);
    EXPECT_EQ(rig.channels[1]->sendData(bytesOf(second), second.size(), 1, answered.session, 20000), 1000);
    EXPECT_TRUE(waitUntil([&] { return rig.owners[0].read(&RecordingOwner::received) == second; }));

    EXPECT_EQ(rig.channels[0]->sendData(bytesOf(second), 10, 1, nullptr, 100), tunnelChannel::sendNoSession);
}

TEST(TunnelChannel, AMalformedFrameCostsOnlyItself) {
    ChannelPair rig;
    const sessionReference opened = rig.openSession();
    // Raw bytes into the stream, as a broken peer would write them.
    auto raw = [&](const zr::Bytes& bytes) {
        EXPECT_EQ(rig.channels[0]->sendData(bytes.data(), bytes.size(), 0, nullptr, 5000),
                  static_cast<int>(bytes.size()));
    };
    zr::Bytes badAttributes = frame::signalFrame(frame::msgSyn, 77, {{frame::attrSessionKey, {1, 2, 3, 4}}});
    badAttributes[13] = 200; // the attribute claims more than the frame holds
    raw(badAttributes);
    zr::Bytes tooLong(10 + 300, 0x5A); // an "encrypted" head longer than any head can be
    frame::writeDataHeader(tooLong.data(), opened.id, true, 300);
    raw(tooLong);
    zr::Bytes misaligned(10 + 20, 0x11);
    frame::writeDataHeader(misaligned.data(), opened.id, true, 20);
    raw(misaligned);
    zr::Bytes foreign(10 + 16, 0x22);
    frame::writeDataHeader(foreign.data(), opened.id, true, 16); // whole block, wrong padding after decryption
    raw(foreign);

    const std::string after = textOf(500);
    EXPECT_EQ(rig.channels[0]->sendData(bytesOf(after), after.size(), 0, opened.session, 20000), 500);
    // Under a random session key the foreign block decrypts to a valid padding about once in 256 runs, and then it is
    // data like any other: what matters is that the frames after it arrive whole.
    EXPECT_TRUE(waitUntil([&] { return rig.owners[1].read(&RecordingOwner::received).ends_with(after); }));
    EXPECT_EQ(rig.channels[1]->state(), tunnelChannel::connConnected);
}

TEST(TunnelChannel, RandomFramesDoNoHarm) {
    ChannelPair rig;
    const sessionReference opened = rig.openSession();
    std::mt19937 random(11);
    auto byte = [&] { return static_cast<std::uint8_t>(random()); };
    auto otherId = [&] {
        std::uint32_t id;
        do
            id = static_cast<std::uint32_t>(random());
        while (id == opened.id);
        return id;
    };
    constexpr std::uint16_t kTypes[] = {1, 2, 3, 4, 256, 257, 9};
    for (int i = 0; i < 300; ++i) {
        zr::Bytes frame;
        if (random() % 2) {
            frame = frame::signalFrame(kTypes[random() % 7], otherId());
            const std::size_t length = random() % 40;
            for (std::size_t k = 0; k < length; ++k)
                frame.push_back(byte());
            frame[10] = 0;
            frame[11] = static_cast<std::uint8_t>(length);
        } else {
            // Encrypted heads for the open session (refused, or noise that fails its padding), anything for others.
            const bool encrypted = random() % 2;
            const std::size_t length = random() % 600;
            frame.resize(frame::kDataHeaderSize + length);
            for (std::size_t k = frame::kDataHeaderSize; k < frame.size(); ++k)
                frame[k] = byte();
            frame::writeDataHeader(frame.data(), encrypted ? opened.id : otherId(), encrypted,
                                   static_cast<std::uint16_t>(length));
        }
        ASSERT_EQ(rig.channels[0]->sendData(frame.data(), frame.size(), 0, nullptr, 5000),
                  static_cast<int>(frame.size()));
    }
    const std::string after = "still in step";
    EXPECT_EQ(rig.channels[0]->sendData(bytesOf(after), after.size(), 0, opened.session, 20000),
              static_cast<int>(after.size()));
    EXPECT_TRUE(waitUntil([&] { return rig.owners[1].read(&RecordingOwner::received).ends_with(after); }));
    EXPECT_EQ(rig.channels[1]->state(), tunnelChannel::connConnected);
}

TEST(TunnelChannel, APeerCannotTakeTheSessionIdOfAnotherChannel) {
    // One client (side 1 of both pairs) with channels to two cameras, which open sessions of the same id.
    ChannelPair first;
    ChannelPair second;
    sessionRegistry& registry = first.owners[1].registry;
    second.owners[1].shared = &registry;
    first.openSession();
    const sessionReference mine = first.owners[1].read(&RecordingOwner::lastSession);
    second.openSession();
    const sessionReference theirs = second.owners[1].read(&RecordingOwner::lastSession);
    ASSERT_EQ(mine.id, theirs.id);

    auto sendOn = [&](const sessionReference& reference, ChannelPair& pair) {
        tunnelChannel* channel = registry.beginUse(reference);
        ASSERT_EQ(channel, pair.channels[1]);
        const std::string data = "through " + std::to_string(reinterpret_cast<std::uintptr_t>(channel));
        EXPECT_EQ(channel->sendData(bytesOf(data), data.size(), 0, reference.session, 5000),
                  static_cast<int>(data.size()));
        registry.endUse(reference);
        EXPECT_TRUE(waitUntil([&] { return pair.owners[0].read(&RecordingOwner::received) == data; }));
    };
    sendOn(mine, first);
    sendOn(theirs, second);
    // The other camera's session goes with its channel; the first one's stays.
    onThread(second.mains[1], [&] { second.channels[1]->releaseChannel(); });
    second.channels[1] = nullptr;
    EXPECT_EQ(registry.beginUse(theirs), nullptr);
    ASSERT_EQ(registry.beginUse(mine), first.channels[1]);
    registry.endUse(mine);
}

TEST(TunnelChannel, ASignalFrameThatCannotBeBufferedIsNotSent) {
    ChannelPair rig;
    // More than any allocation can give: the frame never fits, and nothing behind the buffer is written.
    const std::uint8_t frame[12] = {};
    EXPECT_EQ(rig.channels[0]->sendData(frame, std::numeric_limits<std::size_t>::max() / 4, 0, nullptr, 60), 0);
    const sessionReference opened = rig.openSession();
    EXPECT_NE(opened.session, nullptr);
}

TEST(TunnelChannel, AStaleReferenceFailsWhileTheChannelGoesAway) {
    LogCapture log;
    ChannelPair rig;
    const sessionReference opened = rig.openSession();
    const std::string data = textOf(60000);
    std::atomic<int> sends{0};
    std::atomic<bool> refused{false};
    std::thread application([&] {
        while (true) {
            tunnelChannel* channel = rig.owners[0].registry.beginUse(opened);
            if (!channel) {
                refused = true;
                return;
            }
            channel->sendData(bytesOf(data), data.size(), 1, opened.session, 20000);
            rig.owners[0].registry.endUse(opened);
            ++sends;
        }
    });
    ASSERT_TRUE(waitUntil([&] { return sends > 2; }));
    onThread(rig.mains[0], [&] { rig.channels[0]->releaseChannel(); });
    rig.channels[0] = nullptr;
    application.join();
    EXPECT_TRUE(refused);
    EXPECT_EQ(rig.owners[0].registry.beginUse(opened), nullptr);
}

TEST(TunnelChannel, NoKeyReachesTheLog) {
    LogCapture log;
    std::string keys[2];
    {
        ChannelPair rig;
        const sessionReference opened = rig.openSession();
        keys[0] = rig.channels[0]->localChannelKey();
        keys[1] = rig.channels[1]->localChannelKey();
        const std::string data = textOf(300);
        rig.channels[0]->sendData(bytesOf(data), data.size(), 1, opened.session, 20000);
        EXPECT_TRUE(waitUntil([&] { return rig.owners[1].read(&RecordingOwner::received).size() == 300; }));
    }
    // Channel keys are known here; session keys are not, so their lines must hold no key at all.
    ASSERT_EQ(log.count("local encrypt key"), 2u);
    for (const std::string& line : log.lines()) {
        for (const std::string& key : {keys[0], keys[1]})
            EXPECT_EQ(line.find(key), std::string::npos) << line;
        if (line.find("encrypt key") != std::string::npos) {
            EXPECT_TRUE(line.ends_with("encrypt key ***\n")) << line;
        }
    }
}

} // namespace
} // namespace test
