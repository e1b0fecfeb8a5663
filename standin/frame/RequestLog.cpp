#include "RequestLog.h"

#include "Control.h"
#include "Http.h"

namespace standin {

namespace {
constexpr size_t kMaxEntries = 10000;
}

RequestLog::RequestLog(Control& control) {
    control.add("requests", "{path} lists the requests received, oldest first; the path may end in *",
                [this](const Json::Value& arguments) { return matching(arguments.get("path", "*").asString()); });
    control.add("clear-requests", "forgets the requests received", [this](const Json::Value&) {
        const std::lock_guard lock(m_mutex);
        m_entries.clear();
        return Json::Value();
    });
}

void RequestLog::add(const std::string& path, Json::Value details) {
    details["path"] = path;
    const std::lock_guard lock(m_mutex);
    m_entries.push_back(std::move(details));
    if (m_entries.size() > kMaxEntries)
        m_entries.pop_front();
}

Json::Value RequestLog::matching(const std::string& pattern) const {
    Json::Value found(Json::arrayValue);
    const std::lock_guard lock(m_mutex);
    for (const Json::Value& entry : m_entries) {
        if (pathMatches(pattern, entry["path"].asString()))
            found.append(entry);
    }
    return found;
}

} // namespace standin
