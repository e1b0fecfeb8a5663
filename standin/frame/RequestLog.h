#pragma once

#include <json/value.h>

#include <deque>
#include <mutex>

namespace standin {

class Control;

/// The latest requests, kept in memory for the commands "requests" and "clear-requests". Thread-safe.
class RequestLog {
public:
    explicit RequestLog(Control& control);

    /// HTTPS requests are entered by the server. Other modules choose a `path` of their own, such as "relay/login".
    void add(const std::string& path, Json::Value details);

private:
    Json::Value matching(const std::string& pattern) const;

    mutable std::mutex m_mutex;
    std::deque<Json::Value> m_entries;
};

} // namespace standin
