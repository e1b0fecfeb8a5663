/*
 * Builds small networks out of Linux namespaces, so that tests can have routers and remote
 * machines without touching the real network. A test first gets into a private namespace, either
 * by being run again in a child process or by moving the whole program; an environment variable
 * marks that this has happened. Hosts can then be made, each kept alive by a sleeping child
 * process, joined by veth pairs and set up through shell lines run inside them.
 */
#include "Network.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sched.h>
#include <set>
#include <unistd.h>

namespace test {
namespace {

constexpr const char* kInsideMarker = "ZDESK_PRIVATE_NETWORK";

// With -e the shell stops at the first failing command of a line joined by semicolons, and
// outputOf() turns that into an exception. A null host means the network that this process is in.
void runShell(const NetworkHost* host, const std::string& line) {
    const Command command{"sh", "-ec", "PATH=$PATH:/usr/sbin:/sbin; " + line};
    outputOf(host ? host->wrap(command) : command);
}

void runAgainInNamespace(const std::string& name) {
    Command command{"unshare", "--net", "--ipc"};
    // Without root, a new network namespace needs a user namespace around it, in which the caller
    // counts as root.
    if (geteuid() != 0)
        command.push_back("--map-root-user");
    // The link is resolved here because /proc/self/exe, passed on as it is, would mean unshare
    // itself by the time it is run.
    command.insert(command.end(), {std::filesystem::read_symlink("/proc/self/exe"), "--gtest_filter=" + name});
    Process inner(command, {std::string(kInsideMarker) + "=1"});
    // The failed expectation is recorded in the outer test, which is how it takes over the
    // verdict. A timeout yields no status and so fails as well.
    EXPECT_EQ(inner.wait(std::chrono::seconds(280)), 0) << inner.output() << inner.errors();
}

} // namespace

bool inPrivateNetwork() {
    if (std::getenv(kInsideMarker)) {
        runShell(nullptr, "ip link set lo up");
        return true;
    }
    // Remembers the tests already run again: when SetUp and the body both ask, the second call
    // returns false without another run.
    static std::set<std::string> done;
    const testing::TestInfo* current = testing::UnitTest::GetInstance()->current_test_info();
    if (const std::string name = std::string(current->test_suite_name()) + "." + current->name();
        done.insert(name).second)
        runAgainInNamespace(name);
    return false;
}

void enterPrivateNetwork() {
    // Both ids must be read before unshare(): in a new user namespace they show as the overflow id
    // until the maps are written.
    const std::string user = std::to_string(geteuid());
    const std::string group = std::to_string(getegid());
    // A private IPC namespace too: the client's single-instance guard is machine-wide, and keys derived from
    // different tests' temporary files can meet.
    constexpr int kNamespaces = CLONE_NEWNET | CLONE_NEWIPC;
    if (unshare(geteuid() == 0 ? kNamespaces : kNamespaces | CLONE_NEWUSER) != 0)
        throw std::runtime_error("cannot make a network namespace");
    // For root, who made no user namespace, these writes change nothing.
    std::ofstream("/proc/self/uid_map") << "0 " + user + " 1";
    // An unprivileged process may write gid_map only after setgroups is denied. User 1000 gets the
    // map "0 1000 1": root inside, one id long.
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/gid_map") << "0 " + group + " 1";
    setenv(kInsideMarker, "1", 1);
    runShell(nullptr, "ip link set lo up");
}

NetworkHost::NetworkHost() : m_holder({"unshare", "--net", "sh", "-c", "echo ready; exec sleep infinity"}) {
    // The holder prints "ready" from inside its new namespace, so waiting for output ensures that
    // its pid already leads there. The exec keeps that pid for the sleep.
    if (!std::getenv(kInsideMarker) || !waitUntil([&] { return !m_holder.output().empty(); }))
        throw std::runtime_error("cannot make a network namespace: " + m_holder.errors());
    shell("ip link set lo up");
}

Command NetworkHost::wrap(const Command& command) const {
    Command wrapped{"nsenter", "--net", "--target", std::to_string(m_holder.pid())};
    wrapped.insert(wrapped.end(), command.begin(), command.end());
    return wrapped;
}

void NetworkHost::shell(const std::string& line) const {
    runShell(this, line);
}

void NetworkHost::shellHere(const std::string& line) {
    runShell(nullptr, line);
}

// The descriptor is needed just for setns(), so it is closed whether or not that succeeded.
void NetworkHost::enter() const {
    const std::string path = "/proc/" + std::to_string(m_holder.pid()) + "/ns/net";
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool entered = descriptor >= 0 && setns(descriptor, CLONE_NEWNET) == 0;
    if (descriptor >= 0)
        close(descriptor);
    if (!entered)
        throw std::runtime_error("cannot enter the network of " + path);
}

void NetworkHost::connect(const std::string& name, const std::string& address, const NetworkHost* peer,
                          const std::string& peerAddress) const {
    const auto raise = [&](const std::string& own) {
        return "ip addr add " + own + " brd + dev " + name + "; ip link set " + name + " up";
    };
    // The far end is created directly in the peer's namespace, which lets both ends bear one name.
    // It must exist before the peer's address is set below.
    shell("ip link add " + name + " type veth peer name " + name + " netns " +
          std::to_string(peer ? peer->m_holder.pid() : getpid()) + "; " + raise(address));
    runShell(peer, raise(peerAddress));
}

void NetworkHost::masquerade(const std::string& upstream, const std::string& outside) const {
    // The upstream address must already be reachable over a link, so connect() comes before this.
    shell("sysctl -qw net.ipv4.ip_forward=1; ip route add default via " + upstream);
    // The inner quotes keep the shell from splitting the chain definition at its semicolons.
    shell("nft add table ip nat; "
          "nft add chain ip nat post '{ type nat hook postrouting priority 100; }'; "
          "nft add rule ip nat post oifname " +
          outside + " masquerade");
    // Dropped unconfirmed, such a packet leaves no connection entry behind that would make the router pick another
    // port for the way out.
    shell("nft add table ip filter; "
          "nft add chain ip filter in '{ type filter hook input priority 0; }'; "
          "nft add rule ip filter in iifname " +
          outside + " ct state new drop");
}

} // namespace test
