#pragma once

#include "Certificates.h"
#include "Faults.h"
#include "Http.h"
#include "Options.h"

#include <atomic>
#include <memory>

namespace standin {

class Listener;
class RequestLog;

/// The one HTTPS server behind all the service's hosts. Logs each request, applies the faults and asks the routes.
class WebServer {
public:
    /// Takes the port at once. @throws std::runtime_error
    WebServer(const Options& options, const Certificates& certificates, Control& control, RequestLog& log);
    ~WebServer();

    /// "https://ADDRESS:PORT", without a final "/".
    const std::string& url() const { return m_url; }
    Routes& routes() { return m_routes; }

    void start();
    /// Returns when no handler runs any more.
    void stop();

private:
    class Server;

    Reply answer(const Request& request, bool& cut);

    RequestLog& m_log;
    Routes m_routes;
    Faults m_faults;
    std::string m_url;
    std::atomic<bool> m_stopping{false};
    std::unique_ptr<Server> m_server;
    std::unique_ptr<Listener> m_listener;
};

} // namespace standin
