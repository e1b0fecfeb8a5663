#pragma once

#include <atomic>
#include <memory>
#include <thread>

namespace httplib {
class Server;
}

namespace standin {

/// Runs a bound httplib server with a thread per connection, so that stalled replies and long downloads never
/// starve the others. The destructor stops it and joins them all.
class Listener {
public:
    /// `server` must outlive the listener.
    explicit Listener(httplib::Server& server);
    ~Listener();

private:
    httplib::Server& m_server;
    std::atomic<bool> m_ended{false};
    std::thread m_thread;
};

} // namespace standin
