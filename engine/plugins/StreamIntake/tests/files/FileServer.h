#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace intake::testing {

/// Serves files over HTTP on loopback, ranges included, and notes the paths asked for in order.
class FileServer {
public:
    FileServer();
    ~FileServer();

    /// The address of `file`, which it serves from now on.
    std::string url(const std::filesystem::path& file, std::string name = {});
    /// Serves `text` at `/name`.
    std::string serve(const std::string& name, std::string text);
    /// Answers `/name` with 302 and the address of `/target`.
    std::string redirect(const std::string& name, const std::string& target);
    std::vector<std::string> requests() const;
    /// Answers `/name` with its head and the body's first `fromByte` bytes at once, and the rest only after
    /// `release(name)`.
    void hold(const std::string& name, std::size_t fromByte = 0);
    void release(const std::string& name);

private:
    struct State;
    std::unique_ptr<httplib::Server> m_server;
    std::shared_ptr<State> m_state;
    int m_port = 0;
    std::thread m_thread;
};

} // namespace intake::testing
