#include "Control.h"

#include "Listener.h"
#include "base/Json.h"
#include "base/UniqueFd.h"

#include <fcntl.h>
#include <httplib.h>

namespace standin {

namespace {

constexpr int kUnusedPort = 80;
constexpr time_t kCommandTimeoutSeconds = 120;

/// Names the control socket through its open folder, because a socket's path may be only 107 bytes long.
class SocketPath {
public:
    explicit SocketPath(const std::filesystem::path& stateDir) : m_folder(open(stateDir.c_str(), O_PATH | O_CLOEXEC)) {}
    std::string text() const { return "/proc/self/fd/" + std::to_string(m_folder.get()) + "/control"; }

private:
    zr::UniqueFd m_folder;
};

class ControlServer final : public httplib::Server {
public:
    /// httplib's backlog of 5 would refuse the commands of a test with many threads.
    void widenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

} // namespace

Control::Control() : m_server(std::make_unique<ControlServer>()) {
    add("help", "lists the commands", [this](const Json::Value&) { return m_help; });
}

Control::~Control() = default;

void Control::add(const std::string& name, const std::string& help, Command command) {
    m_help[name] = help;
    m_commands[name] = std::move(command);
}

void Control::start(const std::filesystem::path& stateDir) {
    m_server->Post("/.*", [this](const httplib::Request& request, httplib::Response& response) {
        try {
            const auto command = m_commands.find(request.path.substr(1));
            const Json::Value arguments = zr::parseJsonObject(request.body);
            if (command == m_commands.end() || arguments.isNull())
                throw std::invalid_argument("unknown command, or arguments that are not a JSON object");
            response.set_content(zr::toCompactJson(command->second(arguments)), "application/json");
        } catch (const std::exception& error) {
            response.status = 400;
            response.set_content(error.what(), "text/plain");
        }
    });
    const SocketPath socket(stateDir);
    std::filesystem::remove(socket.text());
    if (!m_server->set_address_family(AF_UNIX).bind_to_port(socket.text(), kUnusedPort))
        throw std::runtime_error("cannot make the control socket in " + stateDir.string());
    static_cast<ControlServer&>(*m_server).widenBacklog();
    m_listener = std::make_unique<Listener>(*m_server);
}

void Control::stop() {
    m_listener.reset();
}

Json::Value Control::call(const std::filesystem::path& stateDir, const std::string& name,
                          const Json::Value& arguments) {
    const SocketPath socket(stateDir);
    httplib::ClientImpl client(socket.text(), kUnusedPort);
    client.set_address_family(AF_UNIX);
    client.set_read_timeout(kCommandTimeoutSeconds);
    const auto result =
        client.Post("/" + name, arguments.isNull() ? "{}" : zr::toCompactJson(arguments), "application/json");
    if (!result)
        throw std::runtime_error("no stand-in answers in " + stateDir.string());
    if (result->status != 200)
        throw std::runtime_error(name + ": " + result->body);
    return zr::parseJson(result->body);
}

} // namespace standin
