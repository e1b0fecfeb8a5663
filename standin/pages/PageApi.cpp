/*
 * Answers what the site's pages ask: GET requests list stores, devices and polling plans as JSON,
 * and each POST request runs one action on the records. The actions run inside Business::with,
 * under the records' lock. They throw a Refusal when a request cannot be met, and the handler
 * around them turns it into an error reply. A renamed or added device is copied out of the lock
 * and then announced.
 */
#include "PageApi.h"

#include "standin/business/Business.h"

#include <json/value.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace standin {
namespace {

/// Why a page's request is refused: its status and a text that the page shows.
struct Refusal {
    int status;
    std::string text;
};

// An action with nothing to tell returns a null value, so the body of its reply is the JSON text
// null.
Reply json(const Json::Value& value) {
    return Reply::content("application/json", value.toStyledString());
}

const std::string& required(const Form& form, std::string_view name) {
    if (form[name].empty())
        throw Refusal{400, "\"" + std::string(name) + "\" is missing"};
    return form[name];
}

// The whole text must be a number: "12.5x" is refused because parsing stops before the end, and "
// 12" because from_chars skips no blanks. The limit holds to both sides and is itself allowed, so
// with 180 a value of -180 passes and 180.5 does not.
double coordinate(const Form& form, std::string_view name, double limit) {
    const std::string& text = required(form, name);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || std::abs(value) > limit)
        throw Refusal{400, "\"" + std::string(name) + "\" is no coordinate"};
    return value;
}

Json::Value describe(const Store& store) {
    Json::Value item;
    item["id"] = store.id;
    item["parentId"] = store.parentId;
    item["name"] = store.name;
    item["lon"] = store.longitude;
    item["lat"] = store.latitude;
    return item;
}

/// What a page needs to ask the client to play the device.
Json::Value describe(const Device& device) {
    Json::Value item;
    item["id"] = device.id;
    item["name"] = device.name;
    item["storeId"] = device.storeId;
    item["token"] = device.token;
    item["type"] = device.isRecorder ? 2 : 1;
    item["online"] = device.online;
    item["lon"] = device.longitude;
    item["lat"] = device.latitude;
    return item;
}

template <class Item>
Json::Value listOf(const std::vector<Item>& items) {
    Json::Value list(Json::arrayValue);
    for (const Item& item : items)
        list.append(describe(item));
    return list;
}

Json::Value listPlans(Records& records) {
    Json::Value list(Json::arrayValue);
    for (const PollingPlan& plan : records.plans) {
        Json::Value& item = list.append(Json::objectValue);
        item["id"] = plan.id;
        item["name"] = plan.name;
        item["interval"] = plan.intervalSeconds;
        item["deviceIds"] = Json::arrayValue;
        for (const std::string& id : plan.deviceIds)
            item["deviceIds"].append(id);
    }
    return list;
}

// The reference points into the records, so it may be used just while their lock is held.
Store& storeOf(Records& records, const std::string& id) {
    Store* store = records.store(id);
    if (!store)
        throw Refusal{404, "no such store"};
    return *store;
}

Device& deviceOf(Records& records, const std::string& id) {
    Device* device = records.device(id);
    if (!device)
        throw Refusal{404, "no such device"};
    return *device;
}

/// The service lists a device under an item id of its own, which is also how its pages name it.
Device& deviceOfItem(Records& records, const std::string& itemId) {
    // The numbers are compared as text: an item id of "12" finds device number 12, "012" does not.
    const auto found =
        std::ranges::find(records.devices, itemId, [](const Device& device) { return std::to_string(device.number); });
    if (found == records.devices.end())
        throw Refusal{404, "no such device"};
    return *found;
}

Json::Value renameStore(Records& records, const Form& form) {
    // The right side of an assignment is evaluated first, so a missing name is reported ahead of
    // an unknown store, and either refusal leaves the store as it was.
    storeOf(records, required(form, "id")).name = required(form, "name");
    return {};
}

Json::Value changePassword(Records& records, const Form& form) {
    Account* account = records.account(required(form, "username"));
    // An unknown user and a wrong password get the same reply, which does not tell the two apart.
    if (!account || account->password != form["oldPassword"])
        throw Refusal{401, "wrong user name or password"};
    account->password = required(form, "newPassword");
    return {};
}

/// Plans that a page saves without an id are new; the id follows the service's own numbering.
Json::Value savePlan(Records& records, const Form& form) {
    PollingPlan plan{form["id"], required(form, "name"), static_cast<int>(form.number("interval")), {}};
    if (plan.intervalSeconds < 5 || plan.intervalSeconds > 3600)
        throw Refusal{400, "the interval lies outside 5 to 3600 seconds"};
    // Splits the list at its commas. For "a,b", the first piece ends at 1; the next begins at 2,
    // finds no comma and ends at the size, 3. An empty list gives a plan without devices, and one
    // unknown id refuses the whole plan before anything is stored.
    for (size_t begin = 0, end = 0; begin < form["deviceIds"].size(); begin = end + 1) {
        end = std::min(form["deviceIds"].find(',', begin), form["deviceIds"].size());
        plan.deviceIds.push_back(deviceOf(records, form["deviceIds"].substr(begin, end - begin)).id);
    }
    // Looked up by the id as sent, before a new one is made up. The result later decides whether
    // the plan replaces a stored one or is appended.
    const auto existing = std::ranges::find(records.plans, plan.id, &PollingPlan::id);
    if (plan.id.empty())
        plan.id = "plan" + std::to_string(nowMs());
    else if (existing == records.plans.end())
        throw Refusal{404, "no such plan"};
    (existing == records.plans.end() ? records.plans.emplace_back() : *existing) = plan;
    Json::Value answer;
    answer["id"] = plan.id;
    return answer;
}

Json::Value placeThing(Records& records, const Form& form) {
    const double longitude = coordinate(form, "lon", 180);
    const double latitude = coordinate(form, "lat", 90);
    // Type "1" is a device, named by its item number; anything else is taken for a store. Both
    // coordinates have been read by now, so a bad one leaves the old position whole.
    if (form["type"] == "1") {
        Device& device = deviceOfItem(records, required(form, "id"));
        device.longitude = longitude;
        device.latitude = latitude;
    } else {
        Store& store = storeOf(records, required(form, "id"));
        store.longitude = longitude;
        store.latitude = latitude;
    }
    return {};
}

Json::Value attendance(Records& records, const Form& form) {
    // Leads from the token to its session, from there to the account, and then to the account's
    // product, which must be the one that the page names.
    const auto session = std::ranges::find(records.sessions, required(form, "token"), &Session::token);
    const Account* account = session == records.sessions.end() ? nullptr : records.account(session->username);
    if (!account || account->product.key != form["productKey"])
        throw Refusal{403, "the token opens no sign-in of this product"};
    Json::Value answer;
    answer["name"] = account->name;
    for (const Account& member : records.accounts)
        answer["staff"].append(member.name);
    return answer;
}

/// The service only files what users write; its request log is where a test reads it.
Json::Value fileFeedback(Records&, const Form& form) {
    required(form, "text");
    return {};
}

/// A change of the records that a page's request names, made under the records' lock. Renamed and added devices
/// are announced at once; the client reads the other changes again when the page closes.
using Edit = Json::Value (*)(Records&, const Form&);

// The actions make their checks before their first change, so a refusal that arrives here has left
// the records as they were. New actions must keep to that order.
Reply edit(Business& business, const Form& form, Edit change) {
    try {
        return json(business.with([&](Records& records) { return change(records, form); }));
    } catch (const Refusal& refusal) {
        return Reply::error(refusal.status, refusal.text);
    }
}

Reply renameDevice(Business& business, const Form& form) {
    try {
        // The copy taken under the lock is what gets announced afterwards, so the announcement
        // neither holds the lock nor reads records that another request may be changing.
        const Device renamed = business.with([&](Records& records) {
            Device& device = deviceOf(records, required(form, "id"));
            device.name = required(form, "name");
            return device;
        });
        business.announce({Change::Kind::Renamed, renamed, {}, {}});
        return json({});
    } catch (const Refusal& refusal) {
        return Reply::error(refusal.status, refusal.text);
    }
}

Reply addDevice(Business& business, const Form& form) {
    try {
        const Device added = business.with([&](Records& records) {
            const std::string id = std::string(kDeviceIdPrefix) + required(form, "serial");
            if (records.device(id))
                throw Refusal{409, "the device has been added already"};
            // The name and the store are looked up before the call, so a missing name or an
            // unknown store adds no device.
            return records.addCamera(id, required(form, "name"), storeOf(records, required(form, "storeId")));
        });
        business.announce({Change::Kind::Added, added, {}, {}});
        return json(describe(added));
    } catch (const Refusal& refusal) {
        return Reply::error(refusal.status, refusal.text);
    }
}

} // namespace

void addPageApi(Routes& routes, Business& business) {
    // The handlers keep a reference to the business after this function has returned, so the
    // business must outlive the routes.
    const auto reader = [&business](auto read) {
        return [&business, read](const Request&) { return json(business.with(read)); };
    };
    routes.get("/pc/api/stores", reader([](Records& records) { return listOf(records.stores); }));
    routes.get("/pc/api/devices", reader([](Records& records) { return listOf(records.devices); }));
    routes.get("/pc/api/plans", reader(listPlans));

    constexpr std::pair<const char*, Edit> kEdits[] = {
        {"/pc/api/rename-store", renameStore}, {"/pc/api/change-password", changePassword},
        {"/pc/api/save-plan", savePlan},       {"/pc/api/place", placeThing},
        {"/pc/api/attendance", attendance},    {"/pc/api/feedback", fileFeedback},
    };
    for (const auto& [path, action] : kEdits)
        routes.post(path, [&business, action](const Request& request) { return edit(business, request.form, action); });
    routes.post("/pc/api/rename-device",
                [&business](const Request& request) { return renameDevice(business, request.form); });
    routes.post("/pc/api/add-device",
                [&business](const Request& request) { return addDevice(business, request.form); });
}

} // namespace standin
