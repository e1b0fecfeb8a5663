// Socket addresses, random identifiers and packet buffers.
#include "flowrelay/p2p/base/PacketBuffer.h"
#include "flowrelay/p2p/base/Random.h"
#include "flowrelay/p2p/base/SocketAddress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <netinet/in.h>
#include <set>

using namespace TRBBase;

namespace {

TEST(SocketAddress, ResolvesNumericHostTextsOnly) {
    socketAddress address;
    EXPECT_TRUE(address.setHostText("192.0.2.7"));
    EXPECT_EQ(address.family(), AF_INET);
    EXPECT_TRUE(address.setHostText("2001:db8::1"));
    EXPECT_EQ(address.family(), AF_INET6);
    EXPECT_FALSE(address.setHostText("stun.example.org"));
    EXPECT_EQ(address.family(), 0);
    EXPECT_EQ(address.hostText(), "stun.example.org");
}

TEST(SocketAddress, WritesHostTextOrAddressAndPort) {
    EXPECT_EQ(socketAddress(IPAddress::fromText("198.51.100.4"), 3478).toString(), "198.51.100.4:3478");
    EXPECT_EQ(socketAddress("relay.example.org", 5000).toString(), "relay.example.org:5000");
    EXPECT_EQ(socketAddress(IPAddress::fromText("2001:db8::5"), 80).toString(), "2001:db8::5:80");
}

TEST(SocketAddress, KnowsLoopbackByAddressOrByExactName) {
    struct Case {
        socketAddress address;
        bool loopback;
    };
    const Case cases[] = {
        {socketAddress(IPAddress::fromText("127.0.0.1"), 1), true},
        {socketAddress(IPAddress::fromText("127.45.3.2"), 1), true},
        {socketAddress(IPAddress::fromText("::1"), 1), true},
        {socketAddress("localhost", 1), true},
        {socketAddress("LocalHost", 1), false},
        {socketAddress(IPAddress::fromText("128.0.0.1"), 1), false},
    };
    for (const Case& each : cases)
        EXPECT_EQ(each.address.isLoopback(), each.loopback) << each.address.toString();
}

TEST(SocketAddress, ComparesHostTextsOnlyWithoutAUsableAddress) {
    const IPAddress any = IPAddress::fromText("0.0.0.0");
    socketAddress a(any, 9), b(any, 9);
    a.setIp(any);
    EXPECT_EQ(a, b);
    socketAddress named("one", 9), other("two", 9);
    EXPECT_NE(named, other);
    socketAddress first(IPAddress::fromText("192.0.2.1"), 9), second = first;
    second.setHostText("192.0.2.1");
    second.setPort(9);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, socketAddress(IPAddress::fromText("192.0.2.1"), 10));
}

TEST(IPAddress, KnowsTheAnyAddressesAndNoAddressIsNone) {
    EXPECT_TRUE(IPAddress::fromText("0.0.0.0").isAny());
    EXPECT_TRUE(IPAddress::fromText("::").isAny());
    EXPECT_TRUE(IPAddress::fromText("::ffff:0.0.0.0").isAny());
    EXPECT_FALSE(IPAddress().isAny());
    EXPECT_EQ(IPAddress(), IPAddress());
    EXPECT_EQ(IPAddress().toString(), "");
    EXPECT_EQ(IPAddress::fromV4(0xC0000201).toString(), "192.0.2.1");
}

TEST(Random, MakesLettersOfTheIdentifierAlphabet) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string text = randomText(16);
        ASSERT_EQ(text.size(), 16u);
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) {
            return std::isalpha(static_cast<unsigned char>(c));
        })) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 200u);
    EXPECT_NE(randomNumber(), randomNumber());
}

TEST(PacketBuffer, CompactingKeepsTheUnconsumedBytesAtTheStart) {
    packetBuffer buffer;
    ASSERT_EQ(compactResize(buffer, 32), 0);
    for (std::size_t i = 0; i < 14; ++i)
        buffer.data[i] = static_cast<std::uint8_t>(i);
    buffer.end = 14;
    buffer.readPosition = 4;
    ASSERT_EQ(compactResize(buffer, 64), 0);
    EXPECT_EQ(buffer.end, 10u);
    EXPECT_EQ(buffer.readPosition, 0u);
    EXPECT_EQ(buffer.capacity, 64u);
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(buffer.data[i], i + 4);
    EXPECT_EQ(compactResize(buffer, 5), 0xFF) << "the unconsumed bytes would not fit";
    EXPECT_EQ(buffer.capacity, 64u);
}

} // namespace
