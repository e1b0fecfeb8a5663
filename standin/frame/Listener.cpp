#include "Listener.h"

#include <httplib.h>

#include <future>
#include <list>

namespace standin {

namespace {

/// Only the accepting thread calls this.
class ThreadPerConnection final : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> task) override {
        m_connections.remove_if([](const std::future<void>& connection) {
            return connection.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
        m_connections.push_back(std::async(std::launch::async, std::move(task)));
    }

    void shutdown() override { m_connections.clear(); }

private:
    std::list<std::future<void>> m_connections;
};

} // namespace

Listener::Listener(httplib::Server& server) : m_server(server) {
    server.new_task_queue = [] { return new ThreadPerConnection; };
    // httplib polls idle connections and waits for them when it stops, so none is kept.
    server.set_keep_alive_max_count(1);
    m_thread = std::thread([this] {
        m_server.listen_after_bind();
        m_ended = true;
    });
    // A server that is not running yet would ignore the destructor's stop().
    while (!server.is_running() && !m_ended)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

Listener::~Listener() {
    m_server.stop();
    m_thread.join();
}

} // namespace standin
