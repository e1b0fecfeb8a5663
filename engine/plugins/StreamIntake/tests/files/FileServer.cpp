/*
 * Answers GET requests on loopback from maps of names that a test may fill while the server runs
 * on a thread of its own. A redirect wins over a text and a text over a file of the same name; a
 * name in none of them gets 404. A held body goes through a content provider that sleeps on a
 * condition variable until its offset is let go. Tests and handlers share one State under its
 * mutex, and the destructor lifts the holds before it stops the server and joins, since a sleeping
 * handler would keep the thread from ending.
 */
#include "FileServer.h"
#include "base/Files.h"
#include "tests/support/Wait.h"

#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>

namespace intake::testing {

// The request handler captures the shared pointer, not the server object, so the state lives as
// long as whichever of them goes last.
struct FileServer::State {
    mutable std::mutex mutex;
    std::map<std::string, std::string> files;
    std::map<std::string, std::string> texts;
    std::map<std::string, std::string> moved;
    std::vector<std::string> requests;
    std::map<std::string, std::size_t> held; ///< By name, the offset from which the body waits.
    std::condition_variable released;
};

FileServer::FileServer() : m_server(std::make_unique<httplib::Server>()), m_state(std::make_shared<State>()) {
    m_server->Get(R"(/(.*))", [state = m_state](const httplib::Request& request, httplib::Response& response) {
        const std::lock_guard lock(state->mutex);
        // Noted before the lookup, so redirected and refused paths are listed as well. The path
        // keeps its leading slash, while the maps are keyed without it.
        state->requests.push_back(request.path);
        const std::string name = request.matches[1];
        if (const auto target = state->moved.find(name); target != state->moved.end()) {
            response.set_redirect(target->second, 302);
            return;
        }
        const auto text = state->texts.find(name);
        const auto file = state->files.find(name);
        if (text == state->texts.end() && file == state->files.end()) {
            response.status = 404;
            return;
        }
        // The pair copies the body, so a text or file replaced later does not change an answer
        // already under way.
        const auto& [body, type] = text != state->texts.end() ? std::pair(text->second, "application/octet-stream")
                                                              : std::pair(file->second, "video/mp4");
        // Whether a body is held is settled when the request arrives; a hold made afterwards does
        // not touch this answer.
        if (!state->held.contains(name)) {
            // The library answers a range request from the whole body.
            response.set_content(body, type);
            return;
        }
        // The head goes out at once; the body waits from its held offset on.
        response.set_content_provider(
            body.size(), type, [state, name, body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                // Looked up anew at each wake, so it needs the mutex held. With 10000 bytes held
                // from 4096, offset 0 sends at most 4096 bytes, offset 4096 sleeps, and after the
                // release the limit is 10000.
                const auto heldFrom = [&] {
                    const auto held = state->held.find(name);
                    return held != state->held.end() ? held->second : body.size();
                };
                std::unique_lock wait(state->mutex);
                state->released.wait(wait, [&] { return offset < heldFrom(); });
                // At least one byte, since the wait ended with the offset below the limit. The
                // lock is dropped before the write so that a slow reader does not block the other
                // requests.
                const std::size_t count = std::min(length, heldFrom() - offset);
                wait.unlock();
                return sink.write(body.data() + offset, count);
            });
    });
    // Binding comes before listening so that the port, chosen by the system, is known before an
    // address is handed out.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    if (!test::waitUntil([this] { return m_server->is_running(); }))
        throw std::runtime_error("the file server does not start");
}

FileServer::~FileServer() {
    {
        const std::lock_guard lock(m_state->mutex);
        // The sleepers check their condition again when woken; with the hold still in the map they
        // would go back to sleep.
        m_state->held.clear();
    }
    m_state->released.notify_all();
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

std::string FileServer::redirect(const std::string& name, const std::string& target) {
    const std::lock_guard lock(m_state->mutex);
    // The slash makes the target relative to the server's root, so the client stays on this port.
    m_state->moved[name] = "/" + target;
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + name;
}

std::vector<std::string> FileServer::requests() const {
    const std::lock_guard lock(m_state->mutex);
    return m_state->requests;
}

void FileServer::hold(const std::string& name, std::size_t fromByte) {
    const std::lock_guard lock(m_state->mutex);
    m_state->held[name] = fromByte;
}

void FileServer::release(const std::string& name) {
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->held.erase(name);
    }
    m_state->released.notify_all();
}

} // namespace intake::testing
