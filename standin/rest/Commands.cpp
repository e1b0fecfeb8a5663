#include "Services.h"
#include "standin/frame/Ciphers.h"

#include <algorithm>

namespace standin::rest {

namespace {

constexpr int64_t kAlarmLengthMs = 10 * 1000;

/// Takes the command's argument `name` into `value`, when it is given.
template <class Value>
void take(const Call& call, const char* name, Value& value) {
    if (call.json.isMember(name))
        value = call.json[name].as<Value>();
}

Json::Value describe(const Call& call, const Device& device) {
    Json::Value json;
    json["id"] = device.id;
    json["name"] = device.name;
    json["storeId"] = device.storeId;
    json["token"] = device.token;
    json["shareId"] = device.shareId;
    json["shareToken"] = device.shareToken;
    json["productKey"] = device.productKey;
    json["productSecret"] = call.product(device.productKey).secret;
    json["online"] = device.online;
    json["followed"] = std::ranges::count(call.records.followed, device.id) > 0;
    for (const auto& [name, content] : device.settings)
        json["settings"][name] = content;
    return json;
}

Json::Value device(Call& call) {
    Device& device = call.device(call.text("id"));
    const bool wasOnline = device.online;
    take(call, "name", device.name);
    take(call, "online", device.online);
    take(call, "p2p", device.hasP2p);
    take(call, "cloudDays", device.cloudDays);
    if (device.online != wasOnline)
        call.changed(device.online ? Change::Kind::Online : Change::Kind::Offline, device);
    for (const std::string& name : call.json["settings"].getMemberNames()) {
        device.settings[name] = call.json["settings"][name].asString();
        call.changed(Change::Kind::Setting, device, name);
    }
    return describe(call, device);
}

Json::Value addDevice(Call& call) {
    require(!call.records.device(call.text("id")), kBadArgument, "the id is taken");
    const Store& store = call.store(call.json.get("storeId", call.records.stores.front().id).asString());
    Device& added = call.records.addCamera(call.text("id"), call.text("name"), store);
    take(call, "lon", added.longitude);
    take(call, "lat", added.latitude);
    call.changed(Change::Kind::Added, added);
    return describe(call, added);
}

Json::Value removeDevice(Call& call) {
    call.changed(Change::Kind::Removed, call.device(call.text("id")));
    call.records.removeDevice(call.text("id"));
    return {};
}

Json::Value alarm(Call& call) {
    const Device& device = call.device(call.text("id"));
    Event event{randomHex(16), Event::Movement, nowMs(), 0};
    take(call, "eventId", event.id);
    take(call, "type", event.type);
    take(call, "time", event.start);
    event.end = event.start + kAlarmLengthMs;
    auto& events = call.records.timelines[device.id].events;
    events.insert(std::ranges::upper_bound(events, event.start, {}, &Event::start), event);
    call.changes.push_back({Change::Kind::Alarm, device, {}, event});

    Json::Value answer;
    answer["eventId"] = event.id;
    answer["time"] = event.start;
    return answer;
}

Json::Value timeline(Call& call) {
    Timeline& timeline = call.records.timelines[call.device(call.text("id")).id];
    if (call.json.isMember("sections")) {
        timeline = {};
        for (const Json::Value& span : call.json["sections"])
            timeline.sections.push_back({span[0].asInt64() / 1000, span[0].asInt64(), span[1].asInt64()});
    }
    Json::Value answer;
    const auto list = [&](const char* name, const auto& items) {
        for (const auto& item : items) {
            Json::Value& span = answer[name].append(Json::arrayValue);
            span.append(item.start);
            span.append(item.end);
        }
    };
    list("regions", call.records.regions);
    list("sections", timeline.sections);
    list("events", timeline.events);
    return answer;
}

Json::Value account(Call& call) {
    const Account* account = call.records.account(call.text("username"));
    if (!account)
        account = &call.records.addAccount(call.text("username"), call.text("password"), call.text("username"));
    Json::Value answer;
    answer["id"] = account->id;
    answer["productKey"] = account->product.key;
    answer["productSecret"] = account->product.secret;
    return answer;
}

Json::Value store(Call& call) {
    const Store& store = call.store(call.text("id"));
    Json::Value answer;
    answer["name"] = store.name;
    answer["username"] = store.user.username;
    answer["password"] = store.user.password;
    answer["token"] = store.user.token;
    answer["shortToken"] = store.user.shortToken;
    answer["unifiedId"] = store.user.unifiedId;
    return answer;
}

Json::Value plan(Call& call) {
    PollingPlan plan{call.text("id"), call.text("name"), call.json["intervalSeconds"].asInt(), {}};
    for (const Json::Value& id : call.json["devices"])
        plan.deviceIds.push_back(call.device(id.asString()).id);
    auto& plans = call.records.plans;
    const auto existing = std::ranges::find(plans, plan.id, &PollingPlan::id);
    (existing == plans.end() ? plans.emplace_back() : *existing) = plan;
    return {};
}

Json::Value expireLogins(Call& call) {
    call.records.sessions.clear();
    return {};
}

Json::Value limits(Call& call) {
    take(call, "playLimit", call.records.playLimit);
    take(call, "playerIdleSeconds", call.records.playerIdleSeconds);
    take(call, "maxPageItems", call.records.maxPageItems);
    return {};
}

Json::Value endpoints(Call& call) {
    Json::Value answer;
    answer["url"] = call.endpoints.url;
    answer["relayHost"] = call.endpoints.relayHost;
    answer["relayPort"] = call.endpoints.relayPort;
    return answer;
}

struct Command {
    const char* name;
    const char* help;
    Json::Value (*run)(Call&);
};

constexpr Command kCommands[] = {
    {"device", "{id, name, online, p2p, cloudDays, settings} changes what is given; answers the record", device},
    {"add-device", "{id, name, storeId, lon, lat} adds a camera, by default where its store is", addDevice},
    {"remove-device", "{id} removes a device", removeDevice},
    {"alarm", "{id, type, time, eventId} records an event of a device and announces it", alarm},
    {"timeline", "{id, sections} answers a device's spans; sections, as [[start, end]], replace its recordings",
     timeline},
    {"account", "{username, password} adds an account unless it exists; answers its credentials", account},
    {"store", "{id} answers a store's virtual user", store},
    {"plan", "{id, name, intervalSeconds, devices} adds or replaces a polling plan", plan},
    {"endpoints", "answers where the services listen", endpoints},
    {"expire-logins", "ends every sign-in", expireLogins},
    {"limits", "{playLimit, playerIdleSeconds, maxPageItems} changes what is given", limits},
};

} // namespace

void addCommands(Context& context) {
    for (const Command& command : kCommands) {
        context.control.add(command.name, command.help, [&context, run = command.run](const Json::Value& arguments) {
            Json::Value answer;
            const auto refusal = perform(context, {}, arguments, [&](Call& call) { answer = run(call); });
            if (refusal)
                throw std::invalid_argument(refusal->message);
            return answer;
        });
    }
}

} // namespace standin::rest
