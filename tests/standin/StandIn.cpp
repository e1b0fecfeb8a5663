/*
 * Runs ZrStandIn as a child process and steers it by control commands that find it through its
 * state folder. Starting it means reading its output until it announces its address; a restart
 * keeps folder and port, so addresses handed out before stay valid.
 */
#include "StandIn.h"

#include "adapters/host/Folders.h"
#include "standin/frame/Control.h"
#include "tests/support/Environment.h"

#include <gtest/gtest.h>

#include <csignal>

namespace test {

namespace {

// The launcher comes first so that it wraps the program, and the caller's arguments come last.
Command commandLine(Command launcher, const std::filesystem::path& stateDir, const Command& arguments) {
    launcher.insert(launcher.end(),
                    {builtFile("ZrStandIn"), "--state", stateDir, "--client", zr::configFolder().parent_path()});
    launcher.insert(launcher.end(), arguments.begin(), arguments.end());
    return launcher;
}

/// Empty until the program has said that it is ready.
std::string announcedUrl(const std::string& output) {
    constexpr std::string_view kReady = "Ready at ";
    const size_t ready = output.find(kReady);
    // Waits for the line's end, since output may arrive in pieces and a port could be cut short.
    // If the announcement is absent, this search starts at npos and finds nothing either.
    const size_t end = output.find('\n', ready);
    return end == std::string::npos ? "" : output.substr(0, end).substr(ready + kReady.size());
}

} // namespace

Json::Value json(std::initializer_list<std::pair<const char*, Json::Value>> members) {
    Json::Value object(Json::objectValue);
    for (const auto& [name, value] : members)
        object[name] = value;
    return object;
}

StandIn::StandIn(const Command& arguments, const Command& launcher)
    : m_launcher(launcher), m_arguments(arguments), m_stateDir(scratchFile("-standin")) {
    start(m_arguments);
}

StandIn::~StandIn() {
    if (m_process->running())
        m_process->signal(SIGTERM);
    // A wait that yields no exit code counts as -1 and fails too.
    EXPECT_EQ(m_process->wait().value_or(-1), 0) << "ZrStandIn did not stop cleanly: " << m_process->errors();
}

void StandIn::start(const Command& arguments) {
    m_url.clear();
    m_process.emplace(commandLine(m_launcher, m_stateDir, arguments));
    // Also stops when the program has ended, so a failed start is reported without waiting out the
    // time limit.
    const bool ended = waitUntil([&] {
        m_url = announcedUrl(m_process->output());
        return !m_url.empty() || !m_process->running();
    });
    if (!ended || m_url.empty())
        throw std::runtime_error("ZrStandIn did not start: " + m_process->errors());
}

void StandIn::restart() {
    const std::string port = m_url.substr(m_url.rfind(':') + 1);
    m_process->signal(SIGKILL);
    m_process->wait();
    // The port is added to a copy, so repeated restarts do not pile up port options.
    start(m_arguments + Command{"--port", port});
}

Json::Value StandIn::control(const std::string& command, const Json::Value& arguments) const {
    return standin::Control::call(m_stateDir, command, arguments);
}

Json::Value StandIn::device(const std::string& id) const {
    return control("device", json({{"id", id}}));
}

Json::Value StandIn::requests(const std::string& path) const {
    return control("requests", json({{"path", path}}));
}

void StandIn::fault(const std::string& path, Json::Value how) const {
    how["path"] = path;
    control("fault", how);
}

void StandIn::clearFaults() const {
    control("clear-faults");
}

} // namespace test
