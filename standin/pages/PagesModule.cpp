/*
 * Registers the routes of the web site: its files, which are compiled into the program, a password
 * check, a device's latest events, and the page API. The handlers share no state but the business,
 * which they read under its records' lock.
 */
#include "PagesModule.h"

#include "PageApi.h"

#include "standin/business/Business.h"

#include <ranges>

namespace standin {
namespace {

constexpr std::pair<std::string_view, std::string_view> kSite[] = {
#include "standin/pages/Site.inc"
};
constexpr size_t kListedEvents = 100;

void addSite(Routes& routes) {
    // A file with an extension that is not listed here makes at() throw while the routes are being
    // set up.
    const std::map<std::string, std::string> types{
        {".html", "text/html"}, {".css", "text/css"}, {".js", "text/javascript"}, {".svg", "image/svg+xml"}};
    for (const auto& [name, content] : kSite) {
        // "a.html" is served as /pc/a and "a.css" as /pc/a.css. The content type is looked up
        // first, while the path still has its extension.
        std::filesystem::path path = std::filesystem::path("/pc") / name;
        const Reply reply = Reply::content(types.at(path.extension()) + "; charset=utf-8", std::string(content));
        if (path.extension() == ".html")
            path.replace_extension();
        routes.get(path, [reply](const Request&) { return reply; });
    }
}

Reply checkPassword(Business& business, const Form& form) {
    const bool known = business.with([&](Records& records) {
        const Account* account = records.account(form["username"]);
        return account && account->password == form["password"];
    });
    return known ? Reply::content("application/json", "{}") : Reply::error(401, "wrong user name or password");
}

/// A device's latest events, newest first, in the form that the client takes for playing one.
Reply listEvents(Business& business, const Form& form) {
    const auto device = business.authorizedDevice(form["deviceId"], form["token"]);
    if (!device)
        return Reply::error(403, "the token does not open this device");

    // Copies the events under the lock, so the list is built without it. A device without a
    // timeline gets an empty one here.
    const auto events = business.with([&](Records& records) { return records.timelines[device->id].events; });
    Json::Value list(Json::arrayValue);
    // Reversed before the cut, so the latest events remain: of 250, those at index 249 down to
    // 150.
    for (const Event& event : events | std::views::reverse | std::views::take(kListedEvents)) {
        Json::Value& item = list.append(Json::objectValue);
        item["deviceId"] = device->id;
        item["start_time"] = Json::Int64(event.start);
        item["end_time"] = Json::Int64(event.end);
        item["event_type"] = event.type;
    }
    return Reply::content("application/json", list.toStyledString());
}

} // namespace

std::unique_ptr<Module> makePagesModule(Context& context) {
    Business& business = context.business;
    addSite(context.routes);
    context.routes.post("/pc/api/check-password",
                        [&business](const Request& request) { return checkPassword(business, request.form); });
    context.routes.get("/pc/api/events",
                       [&business](const Request& request) { return listEvents(business, request.form); });
    addPageApi(context.routes, business);
    // The routes do all the work, so the module itself is a plain one without state.
    return std::make_unique<Module>();
}

} // namespace standin
