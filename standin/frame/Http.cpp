#include "Http.h"

namespace standin {

Reply Reply::content(std::string contentType, std::string body) {
    Reply reply;
    reply.contentType = std::move(contentType);
    reply.body = std::move(body);
    return reply;
}

Reply Reply::error(int status, const std::string& text) {
    Reply reply = content("text/plain", text + "\n");
    reply.status = status;
    return reply;
}

void Routes::get(const std::string& path, Handler handler) {
    m_handlers["GET " + path] = std::move(handler);
}

void Routes::post(const std::string& path, Handler handler) {
    m_handlers["POST " + path] = std::move(handler);
}

Reply Routes::answer(const Request& request) const {
    const std::string wanted = request.method + " " + request.path;
    auto best = m_handlers.find(wanted);
    if (best == m_handlers.end()) {
        for (auto route = m_handlers.begin(); route != m_handlers.end(); ++route) {
            if (pathMatches(route->first, wanted) &&
                (best == m_handlers.end() || route->first.size() > best->first.size()))
                best = route;
        }
    }
    if (best == m_handlers.end())
        return Reply::error(404, "no such path");
    try {
        return best->second(request);
    } catch (const std::exception& error) {
        return Reply::error(500, error.what());
    }
}

bool pathMatches(std::string_view pattern, std::string_view path) {
    return pattern.ends_with('*') ? path.starts_with(pattern.substr(0, pattern.size() - 1)) : path == pattern;
}

} // namespace standin
