#pragma once

#include "Form.h"

#include <functional>
#include <map>

namespace standin {

struct Request {
    std::string method;
    std::string path;  ///< with its leading "/"
    std::string query; ///< as on the wire
    std::string body;
    std::map<std::string, std::string> headers; ///< names in lower case
    Form form;                                  ///< the pairs of the query, then those of a form body
};

struct Reply {
    /// Sends bytes; false once the peer has gone or the stand-in stops.
    using Write = std::function<bool(std::string_view bytes)>;

    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::map<std::string, std::string> headers;
    /// When set, runs in place of sending `body`; what it writes leaves in chunks as it comes.
    std::function<void(const Write& write)> stream;

    static Reply content(std::string contentType, std::string body);
    static Reply error(int status, const std::string& text);
};

/// Runs on the thread of its connection and may block. An exception becomes status 500.
using Handler = std::function<Reply(const Request&)>;

/// What the HTTPS server answers. Filled while the modules are made, only read afterwards.
class Routes {
public:
    /// A path that ends in "*" takes everything below it, unless a longer route fits.
    void get(const std::string& path, Handler handler);
    void post(const std::string& path, Handler handler);

    Reply answer(const Request& request) const;

private:
    std::map<std::string, Handler> m_handlers; // by "METHOD path"
};

/// Whether `path` is `pattern` or, for a pattern that ends in "*", lies below it.
bool pathMatches(std::string_view pattern, std::string_view path);

} // namespace standin
