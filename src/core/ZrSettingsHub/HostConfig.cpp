/*
 * Reads host addresses and page descriptions from two JSON files and serves them by enum value.
 * Each enum value is an index into a key array here, and that key finds the entry in the file. The
 * tables are function-local statics, loaded at the first lookup and constant afterwards, so
 * lookups need no lock and edits to the files show only after a restart. The concat functions at
 * the end build query strings and use neither table.
 */
#include "HostConfig.h"

#include "JsonFile.h"
#include "adapters/host/Folders.h"
#include "adapters/host/HostFacts.h"

#include <algorithm>

namespace zr {
namespace {

/// By _HOST_TYPE_E.
constexpr const char* kHostKeys[] = {"HostEsd",   "HostUpdate", "HostRelayCn", "HostRelayUS_W", "HostStun",
                                     "HostKqsmb", "HostAds",    "HostApi",     "HostCaas",      "HostEmqtt",
                                     "HostFile",  "HostGbApi",  "HostPro"};

struct DefaultPage {
    const char* key;
    const char* url;
    std::uint32_t width = 800;
    std::uint32_t height = 600;
};

/// By _H5URL_TYPE_E.
constexpr DefaultPage kPages[] = {
    {"login", "pc/login", 403, 526},
    {"store-manage", "pc/homepage/store-manage?"},
    {"event-list", "pc/homepage/event-list?"},
    {"update-user-password", "pc/homepage/update-user-password?"},
    {"add-device-wired", "pc/homepage/add-device?tab=wired"},
    {"add-device-wireless", "pc/homepage/add-device?tab=wireless"},
    {"device-manage", "pc/homepage/device-manage?"},
    {"device-poll-add", "pc/homepage/device-poll?"},
    {"device-poll-edit", "pc/homepage/device-poll?"},
    {"system-manage", "pc/homepage/system-manage?"},
    {"attendance", "pc/homepage/attendance/check?"},
    {"heartbeat", "pc/heartbeat?", 397, 526},
    {"feedback", "pc/homepage/feedback?", 397, 526},
    {"mapview", "pc/homepage/map-view?", 397, 526},
    {"coordinate", "pc/homepage/coordinate?", 397, 526},
};

// Searches from the start after each replacement, because the dot put in may begin another label:
// "a.stg.stg.b" becomes "a.stg.b", then "a.b". Each pass shortens the text, so the loop ends.
void dropStagingLabels(std::string& url) {
    constexpr std::string_view kStaging = ".stg.";
    for (std::size_t at; (at = url.find(kStaging)) != url.npos;)
        url.replace(at, kStaging.size(), ".");
}

PageTable readPages(const JsonValue& file) {
    bool staging = true;
    // Starts as an empty array, not null, because KeyReader accepts a JSON value only if its type
    // equals that of the variable.
    JsonValue rows = JsonValue::array();
    KeyReader(file).read("StgFlag", staging).read("MapUrlDetail", rows);

    PageTable table;
    for (const JsonValue& row : rows) {
        std::string key;
        JsonValue value = JsonValue::object();
        _UrlDetailConfig page;
        // A member of the wrong type ends the loop: earlier rows stay, this one and later ones are
        // lost. A missing member is no error and leaves its default, such as a width of 0.
        if (!KeyReader(row).read("key", key).read("value", value).ok() ||
            !KeyReader(value).read("Width", page.Width).read("Height", page.Height).read("Url", page.Url).ok())
            break;
        table.rows.emplace(key, page);
    }
    return table;
}

// Returns the table it has just built instead of reading the file back, so the defaults apply in
// this run even if writing fails. The map orders the rows by key, not as in kPages.
PageTable writeDefaultPages(const std::filesystem::path& path) {
    PageTable table;
    for (const DefaultPage& page : kPages)
        table.rows[page.key] = {page.width, page.height, page.url};
    JsonValue rows;
    for (const auto& [key, page] : table.rows)
        rows.push_back({{"key", key}, {"value", {{"Width", page.Width}, {"Height", page.Height}, {"Url", page.Url}}}});
    saveJsonFile(path, {{"StgFlag", true}, {"MapUrlDetail", rows}});
    return table;
}

const HostTable& GetHostConfig() {
    static const HostTable table = HostTable::load();
    return table;
}

const _UrlDetailConfig& findPage(_H5URL_TYPE_E type) {
    static const PageTable table = PageTable::load();
    static const _UrlDetailConfig none;
    // The cast makes a negative type huge, so it fails the range check like one past the end; both
    // lead to the empty page of size 0 by 0.
    const auto row = std::size_t(type) < std::size(kPages) ? table.rows.find(kPages[type].key) : table.rows.end();
    return row == table.rows.end() ? none : row->second;
}

} // namespace

HostTable HostTable::load() {
    HostTable table;
    const JsonValue file = loadJsonFile(configFolder() / "host_config.json");
    // The reader keeps a reference to file, which therefore has to be a named variable that
    // outlives it.
    KeyReader reader(file);
    // The flag is read before the hosts because it decides whether their ".stg." labels stay;
    // without a flag they do. A wrong type ends all further reading: a number for "HostStun"
    // leaves that host and those after it empty.
    reader.read("StgFlag", table.staging).read("IsOverseas", table.overseas);
    for (std::size_t type = 0; type < table.urls.size(); ++type) {
        reader.read(kHostKeys[type], table.urls[type]);
        if (!table.staging)
            dropStagingLabels(table.urls[type]);
    }
    return table;
}

PageTable PageTable::load() {
    const std::filesystem::path path = configFolder() / "url_config.json";
    std::error_code ignored;
    // Only a missing file is replaced by the defaults. One that exists but cannot be parsed is
    // left as it is and gives an empty table.
    return exists(path, ignored) ? readPages(loadJsonFile(path)) : writeDefaultPages(path);
}

bool IsHostConfigComplete() {
    return std::ranges::none_of(GetHostConfig().urls, &std::string::empty);
}

const char* GetHostUrl(_HOST_TYPE_E type) {
    const auto& urls = GetHostConfig().urls;
    return std::size_t(type) < urls.size() ? urls[type].c_str() : "";
}

bool IsStgUrl() {
    return GetHostConfig().staging;
}

bool IsOverseas() {
    return GetHostConfig().overseas;
}

const char* GetH5Url(_H5URL_TYPE_E type) {
    return findPage(type).Url.c_str();
}

_UrlDetailConfig GetH5Info(_H5URL_TYPE_E type) {
    return findPage(type);
}

void ZrConcatKeyValue(std::string& query, const char* key, const char* value, bool withAmp) {
    // The explicit std::string conversions select the other overload; passing the pointers on
    // would call this function again without end.
    if (key && value)
        ZrConcatKeyValue(query, std::string(key), std::string(value), withAmp);
}

void ZrConcatKeyValue(std::string& query, const std::string& key, const std::string& value, bool withAmp) {
    // With "a=1", key "b", value "2" and withAmp set, the query becomes "a=1&b=2".
    query += (withAmp ? "&" : "") + key + "=" + value;
}

void ZrConcatTimeStamp(std::string& query, bool withAmp) {
    ZrConcatKeyValue(query, "timestamp", std::to_string(GetCurrentTimeMs()), withAmp);
}

} // namespace zr
