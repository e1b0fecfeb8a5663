// Socket addresses, random identifiers and packet buffers.
#include "flowrelay/p2p/base/PacketBuffer.h"
#include "flowrelay/p2p/base/Random.h"
#include "flowrelay/p2p/base/SocketAddress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <netinet/in.h>
#include <set>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <system_error>
#include <unistd.h>

using namespace TRBBase;

namespace {

// A host name is kept as text and leaves the family at 0, even though the same object held an IPv6
// address just before.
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
    // An IPv6 address is written without brackets, so the port is what follows the last colon: 80
    // here.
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
    // Neither name has an address, so with equal ports the texts alone must tell the two apart.
    socketAddress named("one", 9), other("two", 9);
    EXPECT_NE(named, other);
    socketAddress first(IPAddress::fromText("192.0.2.1"), 9), second = first;
    // One side got its address as a number and the other as text; with a usable address on both,
    // they are equal. The last check shows that the port still counts.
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
    // The number is read from its high byte down: C0, 00, 02, 01 gives 192.0.2.1.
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
    // With 16 random letters each, a repeat among 200 texts is practically impossible unless the
    // generator repeats itself.
    EXPECT_EQ(seen.size(), 200u);
    EXPECT_NE(randomNumber(), randomNumber());
}

/// From here on, the calling process's getrandom fails with `randomError`, and so does every open when `openError`
/// is not 0. A seccomp filter: it cannot be lifted, so only a death test's child may install it.
void forbid(int randomError, int openError) {
    // BPF_STMT expands to a braced initializer, so the type name in front of it makes a
    // sock_filter value that a lambda can return.
    const auto answer = [](unsigned action) { return sock_filter BPF_STMT(BPF_RET | BPF_K, action); };
    // Seccomp takes the errno from the low 16 bits of the answer, hence the mask.
    const auto failWith = [&](int error) { return answer(SECCOMP_RET_ERRNO | (error & SECCOMP_RET_DATA)); };
    // The two jump numbers are instructions to skip when the comparison holds and when it does
    // not. On x86-64 the first jump passes over the allow; then getrandom falls into its failure,
    // openat into the next answer, and other calls reach the last allow. Adding or removing an
    // instruction means recounting them. The architecture is tested first because system call
    // numbers differ between architectures.
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        answer(SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_getrandom, 0, 1),
        failWith(randomError),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 1),
        openError ? failWith(openError) : answer(SECCOMP_RET_ALLOW),
        answer(SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
    // An unprivileged process may install a filter only after giving up new privileges. Exit code
    // 2 is one that no case expects, so a filter that could not be installed fails the test
    // instead of passing unnoticed.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0)
        _exit(2);
}

// Each case runs in a death test's child, and its exit code tells the outcome: 3 for sixteen
// letters, 4 for a system_error, 1 for a wrong text. Refusing getrandom alone must still give
// letters; refusing openat as well leaves no source, and drawing must throw.
TEST(Random, FailsOnlyWithoutAnySystemSource) {
    constexpr int kLetters = 3;
    constexpr int kNoSource = 4;
    const auto drawWithout = [](int randomError, int openError) {
        // A loop that never ends is cut short, as a failure.
        alarm(30);
        forbid(randomError, openError);
        try {
            const std::string text = randomText(16);
            // The number is not looked at; the call only has to get through without throwing under
            // the same filter.
            randomNumber();
            _exit(text.size() == 16 && std::all_of(text.begin(), text.end(),
                                                   [](char c) { return std::isalpha(static_cast<unsigned char>(c)); })
                      ? kLetters
                      : 1);
        } catch (const std::system_error&) {
            _exit(kNoSource);
        }
    };
    const struct {
        int randomError;
        int openError;
        int exitCode;
    } cases[] = {
        {ENOSYS, 0, kLetters}, // an old kernel, or a sandbox that does not know the call
        {EPERM, 0, kLetters},
        {EPERM, EACCES, kNoSource},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::make_error_code(std::errc(each.randomError)).message() + ", open " +
                     std::to_string(each.openError));
        EXPECT_EXIT(drawWithout(each.randomError, each.openError), testing::ExitedWithCode(each.exitCode), "");
    }
}

TEST(PacketBuffer, CompactingKeepsTheUnconsumedBytesAtTheStart) {
    packetBuffer buffer;
    ASSERT_EQ(compactResize(buffer, 32), 0);
    for (std::size_t i = 0; i < 14; ++i)
        buffer.data[i] = static_cast<std::uint8_t>(i);
    buffer.end = 14;
    buffer.readPosition = 4;
    // Of 14 bytes written, 4 are consumed, so bytes 4 to 13 move to the front and end becomes 10.
    ASSERT_EQ(compactResize(buffer, 64), 0);
    EXPECT_EQ(buffer.end, 10u);
    EXPECT_EQ(buffer.readPosition, 0u);
    EXPECT_EQ(buffer.capacity, 64u);
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(buffer.data[i], i + 4);
    // Ten bytes are still unconsumed, so 5 is refused with 0xFF and the capacity stays at 64.
    EXPECT_EQ(compactResize(buffer, 5), 0xFF) << "the unconsumed bytes would not fit";
    EXPECT_EQ(buffer.capacity, 64u);
}

} // namespace
