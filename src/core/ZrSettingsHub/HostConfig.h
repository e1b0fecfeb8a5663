#pragma once

#include "base/Export.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

/// Where the service lives (config/host_config.json) and which of its pages to show (config/url_config.json). Each
/// file is read once, at the first call; returned texts last as long as the process. Any thread.
namespace zr {

enum _HOST_TYPE_E : int {
    HOST_TYPE_ESD,
    HOST_TYPE_UPDATE,
    HOST_TYPE_RELAY_CN,
    HOST_TYPE_RELAY_US_W,
    HOST_TYPE_STUN,
    HOST_TYPE_KQSMB,
    HOST_TYPE_ADS,
    HOST_TYPE_API,
    HOST_TYPE_CAAS,
    HOST_TYPE_EMQTT,
    HOST_TYPE_FILE,
    HOST_TYPE_GBAPI,
    HOST_TYPE_PRO,
};

enum _H5URL_TYPE_E : int {
    H5URL_TYPE_LOGIN,
    H5URL_TYPE_STORE_MANAGE,
    H5URL_TYPE_EVENT_LIST,
    H5URL_TYPE_UPDATE_USER_PASSWORD,
    H5URL_TYPE_ADD_DEVICE_WIRED,
    H5URL_TYPE_ADD_DEVICE_WIRELESS,
    H5URL_TYPE_DEVICE_MANAGE,
    H5URL_TYPE_DEVICE_POLL_ADD,
    H5URL_TYPE_DEVICE_POLL_EDIT,
    H5URL_TYPE_SYSTEM_MANAGE,
    H5URL_TYPE_ATTENDANCE,
    H5URL_TYPE_HEARTBEAT,
    H5URL_TYPE_FEEDBACK,
    H5URL_TYPE_MAPVIEW,
    H5URL_TYPE_COORDINATE,
};

/// A page: the size of its window, and its path below the HOST_TYPE_PRO host.
struct _UrlDetailConfig {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::string Url;
};

struct HostTable {
    bool staging = true;
    bool overseas = false;
    std::array<std::string, HOST_TYPE_PRO + 1> urls;

    ZR_EXPORT static HostTable load();
};

struct PageTable {
    std::map<std::string, _UrlDetailConfig> rows;

    /// Writes the file with the default rows when it is missing.
    ZR_EXPORT static PageTable load();
};

/// Empty when the file names no such host.
ZR_EXPORT const char* GetHostUrl(_HOST_TYPE_E type);
ZR_EXPORT bool IsStgUrl();
/// Whether the file names every host; false when it is missing, unreadable or partial.
ZR_EXPORT bool IsHostConfigComplete();
ZR_EXPORT bool IsOverseas();

/// Empty when the file has no row for the page.
ZR_EXPORT const char* GetH5Url(_H5URL_TYPE_E type);
ZR_EXPORT _UrlDetailConfig GetH5Info(_H5URL_TYPE_E type);

/// Append "key=value" to a query, after "&" if asked. They escape nothing; a null key or value appends nothing.
ZR_EXPORT void ZrConcatKeyValue(std::string& query, const char* key, const char* value, bool withAmp);
ZR_EXPORT void ZrConcatKeyValue(std::string& query, const std::string& key, const std::string& value, bool withAmp);
ZR_EXPORT void ZrConcatTimeStamp(std::string& query, bool withAmp);

} // namespace zr
