#pragma once

#include <json/value.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

namespace httplib {
class Server;
}

namespace standin {

class Listener;

/// The commands by which tests and people steer the stand-in: HTTP posts of JSON to "/NAME" on a Unix socket, which
/// also reaches into another network namespace.
class Control {
public:
    /// Takes an object of arguments, on any thread. An exception's text becomes the caller's error.
    using Command = std::function<Json::Value(const Json::Value& arguments)>;

    Control();
    ~Control();

    /// Only before start(). `help` names the arguments and says what happens.
    void add(const std::string& name, const std::string& help, Command command);

    /// @throws std::runtime_error
    void start(const std::filesystem::path& stateDir);
    void stop();

    /// Runs a command in the stand-in that uses `stateDir`. @throws std::runtime_error
    static Json::Value call(const std::filesystem::path& stateDir, const std::string& name,
                            const Json::Value& arguments);

private:
    std::map<std::string, Command> m_commands;
    Json::Value m_help;
    std::unique_ptr<httplib::Server> m_server;
    std::unique_ptr<Listener> m_listener;
};

} // namespace standin
