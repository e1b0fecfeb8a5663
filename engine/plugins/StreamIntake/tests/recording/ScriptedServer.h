#pragma once

#include "base/Bytes.h"
#include "base/UniqueFd.h"

#include <mutex>
#include <string>
#include <thread>

namespace intake::testing {

/// A plain HTTP server on loopback that answers its connections with the given texts, one each, however wrong they are.
class ScriptedServer {
public:
    struct Answer {
        std::string text;
        bool thenStall = false; ///< Keeps the connection open and says no more.
    };

    static Answer ok(zr::ByteView body);

    /// Connections beyond the script stall.
    explicit ScriptedServer(std::vector<Answer> script);
    ~ScriptedServer();

    /// With a query, to which more can be appended.
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/m?a=1"; }
    /// The heads of the requests so far.
    std::vector<std::string> requests();
    /// What each request appended to url().
    std::vector<std::string> queries();

private:
    void serve(std::vector<Answer> script);

    zr::UniqueFd m_listener;
    int m_port = 0;
    std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

} // namespace intake::testing
