#include "Faults.h"

#include "Control.h"
#include "Http.h"

#include <algorithm>

namespace standin {

namespace {

Fault readFault(const Json::Value& json) {
    Fault fault;
    fault.path = json.get("path", "*").asString();
    fault.skip = json["skip"].asInt();
    fault.count = json.get("count", fault.count).asInt();
    fault.delay = std::chrono::milliseconds(json["delayMs"].asInt());
    fault.stall = json["stall"].asBool();
    fault.cut = json["cut"].asBool();
    if (json.isMember("status"))
        fault.status = json["status"].asInt();
    if (json.isMember("body"))
        fault.body = json["body"].asString();
    return fault;
}

} // namespace

Faults::Faults(Control& control) {
    control.add("fault", "{path, skip, count, delayMs, stall, cut, status, body} spoils HTTPS replies",
                [this](const Json::Value& arguments) {
                    const std::lock_guard lock(m_mutex);
                    m_faults.push_back(readFault(arguments));
                    return Json::Value();
                });
    control.add("clear-faults", "ends all faults and stalls", [this](const Json::Value&) {
        clear();
        return Json::Value();
    });
}

std::optional<Fault> Faults::meet(const std::string& path) {
    std::unique_lock lock(m_mutex);
    const auto ordered = std::ranges::find_if(
        m_faults, [&](const Fault& fault) { return fault.count != 0 && pathMatches(fault.path, path); });
    if (ordered == m_faults.end())
        return std::nullopt;
    if (ordered->skip > 0) {
        --ordered->skip;
        return std::nullopt;
    }
    if (ordered->count > 0)
        --ordered->count;

    const Fault fault = *ordered;
    const auto cleared = [this, generation = m_generation] { return m_generation != generation; };
    if (fault.stall)
        m_cleared.wait(lock, cleared);
    else
        m_cleared.wait_for(lock, fault.delay, cleared);
    return fault;
}

void Faults::clear() {
    const std::lock_guard lock(m_mutex);
    m_faults.clear();
    ++m_generation;
    m_cleared.notify_all();
}

} // namespace standin
