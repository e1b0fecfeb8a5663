#pragma once

#include "Process.h"

namespace test {

/// Whether this process already runs in a network namespace of its own, with only loopback up. If not, runs the
/// current test again in one, takes over its verdict and returns false:
///
///     if (!test::inPrivateNetwork())
///         return;
///
/// Call it before starting anything (in a fixture: in SetUp, and again in the body). Needs no root.
bool inPrivateNetwork();

/// Moves this process into such a namespace, with its own IPC namespace, for a program all of whose tests need one.
/// Call it before any thread starts.
void enterPrivateNetwork();

/// Another machine on the test's network: a namespace of its own. Only inside inPrivateNetwork().
class NetworkHost {
public:
    NetworkHost();

    /// The command as it must be given to run on this host.
    Command wrap(const Command& command) const;
    /// Runs a shell line (ip, nft, sysctl) on this host; throws unless it succeeds.
    void shell(const std::string& line) const;
    /// The same in the test's own network.
    static void shellHere(const std::string& line);

    /// Moves the calling thread into this host's network: the sockets it makes and the interfaces it lists are then
    /// the host's. Needs root. Throws when it cannot.
    void enter() const;

    /// Joins this host to the test's own (`peer` null) or to another by a veth pair. Addresses are "192.0.2.1/24"; the
    /// interface is called `name` at both ends.
    void connect(const std::string& name, const std::string& address, const NetworkHost* peer,
                 const std::string& peerAddress) const;
    /// Makes this host a home router: it forwards to `upstream`, masquerades what leaves by the interface `outside`
    /// (address- and port-dependent filtering), and drops what nobody inside asked for.
    void masquerade(const std::string& upstream, const std::string& outside) const;

private:
    Process m_holder;
};

} // namespace test
