#include "WebServer.h"

#include "Ciphers.h"
#include "Listener.h"
#include "RequestLog.h"
#include "base/Json.h"

#include <httplib.h>

#include <algorithm>

namespace standin {

namespace {

/// A paused player stops reading its download.
constexpr time_t kWriteTimeoutSeconds = 600;
constexpr size_t kMaxBodyBytes = 1 << 20;

Request convert(const httplib::Request& received, std::string body) {
    Request request;
    request.method = received.method;
    request.path = received.path;
    if (const size_t mark = received.target.find('?'); mark != std::string::npos)
        request.query = received.target.substr(mark + 1);
    request.body = std::move(body);
    for (const auto& [name, value] : received.headers) {
        std::string lower = name;
        std::ranges::transform(lower, lower.begin(), [](unsigned char letter) { return std::tolower(letter); });
        request.headers[lower] = value;
    }
    const bool isForm = received.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded");
    request.form = Form::parse(request.query + "&" + (isForm ? request.body : ""));
    return request;
}

Json::Value describe(const Request& request) {
    Json::Value entry;
    entry["method"] = request.method;
    entry["query"] = request.query;
    entry["body"] = request.body;
    for (const Form::Field& field : request.form.fields())
        entry["form"][field.name] = field.value;
    const std::string& object = request.form["jsonObject"];
    entry["json"] = zr::parseJson(decipherBody(object).value_or(object));
    return entry;
}

void send(Reply reply, bool cut, const std::atomic<bool>& stopping, httplib::Response& response) {
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers)
        response.set_header(name, value);

    if (reply.stream) {
        auto provide = [stream = std::move(reply.stream), cut, &stopping](size_t, httplib::DataSink& sink) {
            stream([&](std::string_view bytes) {
                return !stopping && (bytes.empty() || (sink.write(bytes.data(), bytes.size()) && !cut));
            });
            if (!cut)
                sink.done();
            return !cut;
        };
        response.set_chunked_content_provider(reply.contentType, std::move(provide));
    } else if (cut && !reply.body.empty()) {
        auto provideHalf = [body = reply.body](size_t, size_t, httplib::DataSink& sink) {
            sink.write(body.data(), body.size() / 2);
            return false;
        };
        response.set_content_provider(reply.body.size(), reply.contentType, std::move(provideHalf));
    } else {
        response.set_content(reply.body, reply.contentType);
    }
}

} // namespace

class WebServer::Server : public httplib::SSLServer {
public:
    using SSLServer::SSLServer;

    /// httplib's backlog of 5 would drop connections when 16 tiles start at once.
    void widenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

WebServer::WebServer(const Options& options, const Certificates& certificates, Control& control, RequestLog& log)
    : m_log(log), m_faults(control),
      m_server(std::make_unique<Server>(certificates.server.c_str(), certificates.serverKey.c_str())) {
    m_server->set_tcp_nodelay(true).set_write_timeout(kWriteTimeoutSeconds).set_payload_max_length(kMaxBodyBytes);
    int port = options.port;
    if (port == 0)
        port = m_server->bind_to_any_port(options.address);
    else if (!m_server->bind_to_port(options.address, port))
        port = -1;
    if (port < 0)
        throw std::runtime_error("cannot listen on " + options.address);
    m_server->widenBacklog();
    m_url = "https://" + options.address + ":" + std::to_string(port);
}

WebServer::~WebServer() {
    stop();
}

void WebServer::start() {
    const auto serve = [this](const httplib::Request& request, std::string body, httplib::Response& response) {
        bool cut = false;
        Reply reply = answer(convert(request, std::move(body)), cut);
        send(std::move(reply), cut, m_stopping, response);
    };
    m_server->Get(
        ".*", [serve](const httplib::Request& request, httplib::Response& response) { serve(request, {}, response); });
    // Reading the body ourselves lifts httplib's limit of 8 KiB on forms.
    m_server->Post(".*", [serve](const httplib::Request& request, httplib::Response& response,
                                 const httplib::ContentReader& read) {
        std::string body;
        if (read([&](const char* data, size_t size) { return !body.append(data, size).empty(); }))
            serve(request, std::move(body), response);
    });
    m_listener = std::make_unique<Listener>(*m_server);
}

void WebServer::stop() {
    m_stopping = true;
    m_faults.clear();
    m_listener.reset();
}

Reply WebServer::answer(const Request& request, bool& cut) {
    m_log.add(request.path, describe(request));
    const Fault fault = m_faults.meet(request.path).value_or(Fault());
    cut = fault.cut;
    if (!fault.status && !fault.body)
        return m_routes.answer(request);
    Reply reply;
    reply.status = fault.status.value_or(reply.status);
    reply.body = fault.body.value_or("");
    return reply;
}

} // namespace standin
