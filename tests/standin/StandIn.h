#pragma once

#include "standin/business/Demo.h"
#include "tests/support/Process.h"

#include <json/value.h>
#include <json/writer.h> // lets failing tests print values
#include <optional>

namespace test {

namespace demo = standin::demo;

/// A JSON object from its members: `json({{"id", demo::cameraId(1)}, {"online", false}})`.
Json::Value json(std::initializer_list<std::pair<const char*, Json::Value>> members);

/// A running ZrStandIn. It points the test's own config/ and bundle/ at itself, so make it before anything reads
/// the host table. Everything throws on failure.
class StandIn {
public:
    /// `arguments` are added to the command line, as {"--cameras", "4"}; `launcher` goes before it, as
    /// NetworkHost::wrap({}). Returns once the service answers.
    explicit StandIn(const Command& arguments = {}, const Command& launcher = {});
    /// Fails the test if the program has crashed or does not stop cleanly.
    ~StandIn();

    /// "https://127.0.0.1:PORT", without a final "/".
    const std::string& url() const { return m_url; }
    std::filesystem::path authorityFile() const { return m_stateDir / "tls/ca.crt"; }
    const std::filesystem::path& stateDir() const { return m_stateDir; }
    Process& process() { return *m_process; }

    /// Kills the program and starts it again on the same state and port, as a service that was restarted: it knows
    /// no sign-in of before and gives every account and store new secrets and tokens. Returns once it answers.
    void restart();

    /// Runs a control command from any thread; the command "help" lists them all.
    Json::Value control(const std::string& command, const Json::Value& arguments = {}) const;

    /// A device's id, name, token, shareId, shareToken, productKey, productSecret, online, followed and settings.
    Json::Value device(const std::string& id) const;

    /// The requests so far whose path matches, oldest first; `path` may end in "*". An HTTPS request has path,
    /// method, query, body, form (decoded) and json (its deciphered "jsonObject").
    Json::Value requests(const std::string& path = "*") const;

    /// Spoils the replies to `path`: {status, body, delayMs, stall, cut}, for {count} requests after {skip}.
    void fault(const std::string& path, Json::Value how) const;
    /// Also lets stalled requests go on.
    void clearFaults() const;

private:
    /// Starts the program and waits until it answers.
    void start(const Command& arguments);

    const Command m_launcher;
    const Command m_arguments;
    std::filesystem::path m_stateDir;
    std::optional<Process> m_process;
    std::string m_url;
};

} // namespace test
