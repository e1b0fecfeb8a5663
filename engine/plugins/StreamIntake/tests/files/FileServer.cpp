#include "FileServer.h"
#include "src/common/ZrBase/Files.h"
#include "tests/support/Wait.h"

#include <httplib.h>

#include <map>
#include <mutex>

namespace intake::testing {

struct FileServer::State {
    mutable std::mutex mutex;
    std::map<std::string, std::string> files;
    std::map<std::string, std::string> texts;
    std::vector<std::string> requests;
};

FileServer::FileServer() : m_server(std::make_unique<httplib::Server>()), m_state(std::make_shared<State>()) {
    m_server->Get(R"(/(.*))", [state = m_state](const httplib::Request& request, httplib::Response& response) {
        const std::lock_guard lock(state->mutex);
        state->requests.push_back(request.path);
        const std::string name = request.matches[1];
        if (const auto text = state->texts.find(name); text != state->texts.end()) {
            response.set_content(text->second, "application/octet-stream");
            return;
        }
        const auto file = state->files.find(name);
        if (file == state->files.end()) {
            response.status = 404;
            return;
        }
        // The library answers a range request from the whole body.
        response.set_content(file->second, "video/mp4");
    });
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    if (!test::waitUntil([this] { return m_server->is_running(); }))
        throw std::runtime_error("the file server does not start");
}

FileServer::~FileServer() {
    m_server->stop();
    m_thread.join();
}

std::string FileServer::url(const std::filesystem::path& file, std::string name) {
    const std::lock_guard lock(m_state->mutex);
    if (name.empty())
        name = file.filename().string();
    m_state->files[name] = zr::readFile(file).value();
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + name;
}

std::string FileServer::serve(const std::string& name, std::string text) {
    const std::lock_guard lock(m_state->mutex);
    m_state->texts[name] = std::move(text);
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + name;
}

std::vector<std::string> FileServer::requests() const {
    const std::lock_guard lock(m_state->mutex);
    return m_state->requests;
}

} // namespace intake::testing
