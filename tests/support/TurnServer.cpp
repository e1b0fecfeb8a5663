/*
 * Starts coturn through the host's wrap() and returns from the constructor once the server has
 * reported that its relay ports are ready. Its log goes to standard output, which serves both this
 * startup check and log().
 */
#include "TurnServer.h"

#include "Environment.h"

#include <stdexcept>

namespace test {
namespace {

Command turnCommand(const std::string& address, const std::string& user, const std::string& password,
                    const std::string& realm) {
    // The user database and the pid file go into a scratch folder, which is created before the
    // command that names them can run.
    const std::filesystem::path folder = scratchFile("-turn");
    std::filesystem::create_directories(folder);
    return {"turnserver",
            "-n",
            "--listening-ip=" + address,
            "--relay-ip=" + address,
            "--listening-port=" + std::to_string(TurnServer::kPort),
            "--lt-cred-mech",
            "--user=" + user + ":" + password,
            "--realm=" + realm,
            "--no-tls",
            "--no-dtls",
            "--no-tcp",
            "--no-tcp-relay",
            "--no-cli",
            "--log-file=stdout",
            "--simple-log",
            "--userdb=" + (folder / "turndb").string(),
            "--pidfile=" + (folder / "pid").string()};
}

} // namespace

TurnServer::TurnServer(const NetworkHost& host, const std::string& address, const std::string& user,
                       const std::string& password, const std::string& realm)
    : m_address(address), m_process(host.wrap(turnCommand(address, user, password, realm))) {
    // A server that exits early is noticed only when the wait runs out; the exception then carries
    // both of its outputs.
    if (!waitUntil([&] { return m_process.output().find("Relay ports initialization done") != std::string::npos; }))
        throw std::runtime_error("coturn did not start: " + m_process.output() + m_process.errors());
}

} // namespace test
