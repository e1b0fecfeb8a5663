#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "flowrelay/p2p/tests/support/SimulatedLink.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>

using TRBP2P::pseudoTcp;

namespace test {
namespace {

constexpr std::uint32_t kSystemOptions = 1; // what the channels use: no Nagle, delayed acknowledgements

// The bytes that the tests send: a period that no segment size divides.
const std::vector<std::uint8_t>& pattern() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> made(65521);
        std::mt19937 random(3);
        for (auto& each : made)
            each = static_cast<std::uint8_t>(random());
        return made;
    }();
    return bytes;
}

std::uint8_t patternByte(std::size_t position) {
    return pattern()[position % pattern().size()];
}

// Client (side 0) connects to server (side 1) over the link.
struct Pair {
    explicit Pair(LinkConditions conditions, std::uint32_t options = kSystemOptions, std::uint32_t seed = 1)
        : link(conditions, seed), client(link, 0, options), server(link, 1, options) {}

    bool connect() {
        client.tcp().connect();
        client.reschedule();
        server.reschedule();
        return link.runUntil([&] { return client.open() && server.open(); }, link.elapsedMs() + 20000);
    }

    SimulatedLink link;
    TcpEnd client;
    TcpEnd server;
};

struct MtuStep {
    std::size_t afterBytes;
    std::size_t mtu;
};

struct TransferCase {
    const char* name;
    LinkConditions conditions;
    std::size_t bytes;
    std::size_t readChunk;     // bytes the reader takes ...
    std::uint32_t readEveryMs; // ... this often; 0 reads whenever data is there
    std::vector<MtuStep> mtuSteps;
};

class Transfer : public testing::TestWithParam<TransferCase> {};

TEST_P(Transfer, DeliversEveryByteInOrder) {
    const TransferCase& param = GetParam();
    Pair pair(param.conditions);
    ASSERT_TRUE(pair.connect());

    std::size_t written = 0;
    std::size_t read = 0;
    std::size_t firstWrong = SIZE_MAX;
    std::uint64_t nextRead = 0;
    std::vector<std::uint8_t> chunk(std::max<std::size_t>(32768, param.readChunk));
    std::size_t mtuStep = 0;

    auto body = [&]() -> std::optional<std::uint64_t> {
        while (mtuStep < param.mtuSteps.size() && read >= param.mtuSteps[mtuStep].afterBytes)
            pair.link.conditions.mtu = param.mtuSteps[mtuStep++].mtu;
        while (written < param.bytes) {
            const std::size_t offset = written % pattern().size();
            const std::size_t length = std::min(pattern().size() - offset, param.bytes - written);
            const int sent = pair.client.tcp().send(pattern().data() + offset, length);
            pair.client.reschedule();
            if (sent <= 0)
                break;
            written += static_cast<std::size_t>(sent);
        }
        if (pair.link.elapsedMs() < nextRead)
            return nextRead;
        while (true) {
            const int got = pair.server.tcp().recv(chunk.data(), param.readChunk);
            pair.server.reschedule();
            if (got <= 0)
                break;
            for (int i = 0; i < got; ++i)
                if (chunk[i] != patternByte(read + i) && firstWrong == SIZE_MAX)
                    firstWrong = read + i;
            read += static_cast<std::size_t>(got);
            if (param.readEveryMs)
                break;
        }
        if (!param.readEveryMs)
            return std::nullopt;
        nextRead = pair.link.elapsedMs() + param.readEveryMs;
        return nextRead;
    };
    const bool done = pair.link.runUntil([&] { return read == param.bytes || pair.client.closedWith(); },
                                         pair.link.elapsedMs() + 600000, body);

    EXPECT_TRUE(done) << "read " << read << " of " << param.bytes << " by " << pair.link.elapsedMs() << " ms";
    EXPECT_FALSE(pair.client.closedWith());
    EXPECT_FALSE(pair.server.closedWith());
    EXPECT_EQ(read, param.bytes);
    EXPECT_EQ(firstWrong, SIZE_MAX) << "first wrong byte at " << firstWrong;
    EXPECT_EQ(mtuStep, param.mtuSteps.size());
}

LinkConditions clean() {
    return {};
}

LinkConditions harsh() {
    LinkConditions conditions;
    conditions.loss = 0.05;
    conditions.duplicate = 0.03;
    conditions.reorder = 0.10;
    return conditions;
}

INSTANTIATE_TEST_SUITE_P(PseudoTcp, Transfer,
                         testing::Values(TransferCase{"clean", clean(), 1 << 20, 65536, 0, {}},
                                         // 5% loss, duplicates, reordering, a reader slower than the link, the clock
                                         // wrapping 3 s in, and a path MTU that shrinks twice on the way.
                                         TransferCase{
                                             "harsh", harsh(), 10 << 20, 16384, 10, {{3 << 20, 1200}, {6 << 20, 576}}}),
                         [](const auto& info) { return info.param.name; });

TEST(PseudoTcp, ADeadLinkAbortsAfterTheRetransmissionLimit) {
    struct Case {
        bool establishFirst;
        std::uint64_t atLeastMs; // the retransmission back-off that the limit implies
    };
    // 15 transmissions once open (RTO doubling up to 20 s), 30 before (RTO up to 500 ms).
    for (const Case& each : {Case{true, 60000}, Case{false, 10000}}) {
        Pair pair({});
        if (each.establishFirst) {
            ASSERT_TRUE(pair.connect());
            pair.link.conditions.dead = true;
            std::vector<std::uint8_t> data(5000, 7);
            ASSERT_EQ(pair.client.tcp().send(data.data(), data.size()), 5000);
            pair.client.reschedule();
        } else {
            pair.link.conditions.dead = true;
            pair.client.tcp().connect();
            pair.client.reschedule();
        }
        const std::uint64_t begin = pair.link.elapsedMs();
        ASSERT_TRUE(pair.link.runUntil([&] { return pair.client.closedWith().has_value(); }, begin + 3600000));
        EXPECT_EQ(*pair.client.closedWith(), ECONNABORTED);
        EXPECT_EQ(pair.client.tcp().state(), pseudoTcp::TCP_CLOSED);
        EXPECT_GE(pair.link.elapsedMs() - begin, each.atLeastMs);
        long timeout = 0;
        EXPECT_TRUE(pair.client.tcp().getNextClock(pair.link.now(), timeout));
        EXPECT_EQ(timeout, 60000);
    }
}

TEST(PseudoTcp, AWriteAfterIdleAsksForTheRetransmissionClock) {
    Pair pair({});
    ASSERT_TRUE(pair.connect());
    ASSERT_TRUE(pair.link.runUntil([] { return false; }, pair.link.elapsedMs() + 10000) == false);
    long timeout = 0;
    ASSERT_TRUE(pair.client.tcp().getNextClock(pair.link.now(), timeout));
    EXPECT_EQ(timeout, 4000);

    pair.link.conditions.dead = true; // the lone segment is lost
    const std::uint8_t byte = 42;
    ASSERT_EQ(pair.client.tcp().send(&byte, 1), 1);
    ASSERT_TRUE(pair.client.tcp().getNextClock(pair.link.now(), timeout));
    EXPECT_LE(timeout, 1000);
}

// A peer written by hand, to put exact segments on the wire.
struct Segment {
    std::uint32_t conv = 0;
    std::uint32_t seq = 0;
    std::uint32_t ack = 0;
    std::uint8_t flags = 0;
    std::uint16_t window = 0xFFFF;
    std::uint32_t tsval = 0;
    std::uint32_t tsecr = 0;
    zr::Bytes payload;

    zr::Bytes bytes() const {
        zr::Bytes out;
        zr::ByteWriter(out)
            .u32be(conv)
            .u32be(seq)
            .u32be(ack)
            .u8(0)
            .u8(flags)
            .u16be(window)
            .u32be(tsval)
            .u32be(tsecr)
            .bytes(payload);
        return out;
    }
    static Segment parse(zr::ByteView datagram) {
        zr::ByteReader reader(datagram);
        Segment seg;
        seg.conv = reader.u32be();
        seg.seq = reader.u32be();
        seg.ack = reader.u32be();
        reader.skip(1);
        seg.flags = reader.u8();
        seg.window = reader.u16be();
        seg.tsval = reader.u32be();
        seg.tsecr = reader.u32be();
        const auto rest = reader.rest();
        seg.payload.assign(rest.begin(), rest.end());
        return seg;
    }
};

// The engine under test on side 0; side 1 of the link swallows what it writes, and the test answers.
struct HandPeer {
    explicit HandPeer(std::uint8_t windowShift = 1) : link({}), engine(link, 0, kSystemOptions), dummy(link, 1, 0) {
        link.conditions.dead = true;
        link.conditions.mtu = 65536;
        engine.onWrite = [this](zr::ByteView datagram) { written.push_back(Segment::parse(datagram)); };
        engine.tcp().connect();
        Segment connect;
        connect.flags = 0x02;
        connect.ack = 4; // the engine's connect message
        connect.window = 1;
        connect.payload = {0x00, 0x03, 0x01, windowShift};
        deliver(connect);
        peerNext = 4;
    }
    void deliver(const Segment& seg) {
        const zr::Bytes bytes = seg.bytes();
        engine.tcp().notifyPacket(bytes.data(), bytes.size());
    }
    std::size_t payloadBytesWritten() const {
        std::size_t total = 0;
        for (const Segment& seg : written)
            total += seg.payload.size();
        return total;
    }

    SimulatedLink link;
    TcpEnd engine;
    TcpEnd dummy;
    std::vector<Segment> written;
    std::uint32_t peerNext = 0;
};

TEST(PseudoTcp, APartlyAcknowledgedSegmentRetransmitsItsTail) {
    HandPeer peer(14);
    ASSERT_TRUE(peer.engine.open());
    std::vector<std::uint8_t> data(1000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = patternByte(i);
    peer.written.clear();
    ASSERT_EQ(peer.engine.tcp().send(data.data(), data.size()), 1000);
    ASSERT_EQ(peer.written.size(), 1u);
    const std::uint32_t first = peer.written[0].seq;

    Segment ack;
    ack.seq = peer.peerNext;
    ack.ack = first + 400;
    ack.window = 0xFFFF;
    peer.deliver(ack);

    peer.written.clear();
    peer.engine.reschedule();
    ASSERT_TRUE(peer.link.runUntil([&] { return !peer.written.empty(); }, peer.link.elapsedMs() + 30000));
    const Segment& again = peer.written.front();
    EXPECT_EQ(again.seq, first + 400);
    ASSERT_EQ(again.payload.size(), 600u);
    EXPECT_TRUE(std::equal(again.payload.begin(), again.payload.end(), data.begin() + 400));
}

TEST(PseudoTcp, CapsThePeersWindowShiftAtFourteen) {
    // A window of 1 shifted by 30 would open a gigabyte; shifted by 14 it is 16 KiB.
    HandPeer peer(30);
    ASSERT_TRUE(peer.engine.open());
    Segment window;
    window.seq = peer.peerNext;
    window.ack = 4;
    window.window = 1;
    peer.deliver(window);
    peer.written.clear();
    std::vector<std::uint8_t> data(60000, 1);
    ASSERT_GT(peer.engine.tcp().send(data.data(), data.size()), 0);
    EXPECT_EQ(peer.payloadBytesWritten(), 16384u);
}

TEST(PseudoTcp, MalformedSegmentsDoNoHarm) {
    HandPeer peer;
    ASSERT_TRUE(peer.engine.open());
    std::mt19937 random(7);
    auto byte = [&] { return static_cast<std::uint8_t>(random()); };

    // Each kind is dropped without an answer.
    const std::size_t before = peer.written.size();
    Segment foreign;
    foreign.conv = 1;
    foreign.seq = peer.peerNext;
    foreign.payload = {1, 2, 3};
    peer.deliver(foreign);
    const zr::Bytes shortOne(20, 0);
    EXPECT_FALSE(peer.engine.tcp().notifyPacket(shortOne.data(), shortOne.size()));
    const zr::Bytes huge(65536, 0);
    EXPECT_FALSE(peer.engine.tcp().notifyPacket(huge.data(), huge.size()));
    EXPECT_EQ(peer.written.size(), before);

    // Then garbage of every shape: control segments with broken options, sequences anywhere, random flags.
    for (int i = 0; i < 20000; ++i) {
        Segment seg;
        seg.seq = random() % 4 == 0 ? static_cast<std::uint32_t>(random()) : peer.peerNext + random() % 200000;
        seg.ack = random() % 2 ? static_cast<std::uint32_t>(random()) : 4;
        seg.flags = byte() & ~0x04; // a reset would only close it
        seg.window = static_cast<std::uint16_t>(random());
        seg.tsecr = random();
        seg.payload.resize(random() % 1400);
        for (auto& each : seg.payload)
            each = byte();
        if (seg.flags & 0x02 && !seg.payload.empty())
            seg.payload[0] = random() % 2 ? 0 : byte();
        peer.deliver(seg);
        std::uint8_t sink[4096];
        peer.engine.tcp().recv(sink, sizeof sink);
    }
    EXPECT_NE(peer.engine.tcp().state(), pseudoTcp::TCP_CLOSED);
}

TEST(PseudoTcp, AResetClosesWithConnectionReset) {
    HandPeer peer;
    Segment reset;
    reset.seq = peer.peerNext;
    reset.ack = 4;
    reset.flags = 0x04;
    peer.deliver(reset);
    EXPECT_EQ(peer.engine.closedWith(), ECONNRESET);
}

} // namespace
} // namespace test
