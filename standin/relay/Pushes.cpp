#include "Pushes.h"

#include "base/Json.h"
#include "standin/business/Demo.h"

namespace standin {

namespace {

constexpr int kEventSwitchedOn = 302;
constexpr int kEventSwitchedOff = 303;

const std::map<Change::Kind, const char*> kActionWords{{Change::Kind::Added, "insert"},
                                                       {Change::Kind::Removed, "delete"},
                                                       {Change::Kind::Online, "online"},
                                                       {Change::Kind::Offline, "offline"}};

Json::Value eventNotice(const Device& device, int type, int64_t timeMs) {
    Json::Value notice;
    notice["channelNo"] = 0;
    notice["deviceId"] = device.id;
    notice["did"] = device.number;
    notice["eventType"] = type;
    notice["productKey"] = device.productKey;
    notice["startTime"] = timeMs;
    return notice;
}

Json::Value actionNotice(const Device& device, Change::Kind kind) {
    Json::Value notice;
    notice["action"] = kActionWords.at(kind);
    notice["deviceid"] = device.id;
    return notice;
}

Json::Value switchNotice(const Device& device) {
    return eventNotice(device, device.isSwitchedOn() ? kEventSwitchedOn : kEventSwitchedOff, nowMs());
}

Json::Value statusNotice(const Device& device) {
    return device.online ? switchNotice(device) : actionNotice(device, Change::Kind::Offline);
}

/// Null for a change that clients are not told of.
Json::Value noticeOf(const Change& change) {
    if (change.kind == Change::Kind::Alarm)
        return eventNotice(change.device, change.event.type, change.event.start);
    if (change.kind == Change::Kind::Setting && change.detail == "status")
        return switchNotice(change.device);
    return kActionWords.contains(change.kind) ? actionNotice(change.device, change.kind) : Json::Value();
}

} // namespace

// Clients drop a push that equals the one before, so ids must not begin again with each start of the stand-in.
Pushes::Pushes(Context& context)
    : m_business(context.business), m_lastCommandId(uint32_t(nowMs() % 1'000'000'000)),
      m_subscription(m_business.subscribe(std::bind_front(&Pushes::onChange, this))) {
    context.control.add("push", "{id, text, type} pushes any text about a device; answers the {clients} reached",
                        [this](const Json::Value& arguments) {
                            return push(arguments["id"].asString(), arguments["text"].asString(),
                                        arguments["type"].asInt());
                        });
    context.control.add("kick-out",
                        "{username, code} ends an account's sign-ins: K1 signed in elsewhere, K2 new password",
                        std::bind_front(&Pushes::kickOut, this));
}

void Pushes::addListener(Outlet& outlet) {
    const std::lock_guard lock(m_mutex);
    m_listeners.insert(&outlet);
}

void Pushes::removeListener(Outlet& outlet) {
    const std::lock_guard lock(m_mutex);
    m_listeners.erase(&outlet);
}

size_t Pushes::listenerCount() {
    const std::lock_guard lock(m_mutex);
    return m_listeners.size();
}

void Pushes::onChange(const Change& change) {
    if (const Json::Value notice = noticeOf(change); !notice.isNull())
        push(change.device.id, zr::toCompactJson(notice));
}

Json::Value Pushes::kickOut(const Json::Value& arguments) {
    const std::string username = arguments.get("username", demo::kUsername).asString();
    Json::Value notice;
    notice["type"] = "kickOffline";
    notice["code"] = arguments.get("code", "K1");
    notice["reason"] = "the sign-in has ended";
    notice["userName"] = username;
    m_business.with([&](Records& records) {
        const Account* account = records.account(username);
        if (!account)
            throw std::invalid_argument("no account " + username);
        std::string tokens;
        std::erase_if(records.sessions, [&](const Session& session) {
            if (session.username == username)
                tokens += (tokens.empty() ? "" : ",") + session.token;
            return session.username == username;
        });
        notice["userId"] = account->id;
        notice["tokens"] = tokens;
    });
    return push({}, zr::toCompactJson(notice));
}

void Pushes::tellStatus(Outlet& outlet) {
    const auto devices = m_business.with([](Records& records) { return records.devices; });
    const std::lock_guard lock(m_mutex);
    for (const Device& device : devices)
        outlet.send(nextPush(device.id, zr::toCompactJson(statusNotice(device)), 0));
}

Json::Value Pushes::push(const std::string& deviceId, const std::string& text, int type) {
    const std::lock_guard lock(m_mutex);
    const relay::Envelope message = nextPush(deviceId, text, type);
    for (Outlet* listener : m_listeners)
        listener->send(message);
    Json::Value answer;
    answer["clients"] = int(m_listeners.size());
    return answer;
}

relay::Envelope Pushes::nextPush(const std::string& deviceId, const std::string& text, int type) {
    relay::Envelope message;
    relay::Relayed& relayed = *message.mutable_relayed();
    relayed.set_device_id(deviceId);
    relayed.set_sender("server");
    relayed.set_text(text);
    relayed.set_type(type);
    relayed.set_command_id(++m_lastCommandId);
    return message;
}

} // namespace standin
