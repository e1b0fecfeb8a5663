#include "OlderLiveViewUrl.h"

#include <charconv>
#include <strings.h>

namespace intake {
namespace {

constexpr QM2Result kKeyOutOfPlace = 6;
constexpr std::string_view kLineEnd = "\r\n";

struct Field {
    std::string_view key;
    std::string OlderLiveViewUrl::*member;
    std::size_t held; ///< Characters that its field holds, its terminator included.
};

constexpr Field kFields[] = {
    {"username=", &OlderLiveViewUrl::username, 260},      {"password=", &OlderLiveViewUrl::password, 260},
    {"devicename=", &OlderLiveViewUrl::devicename, 260},  {"deviceid=", &OlderLiveViewUrl::deviceid, 30},
    {"dstdeviceid=", &OlderLiveViewUrl::dstdeviceid, 30}, {"streamname=", &OlderLiveViewUrl::streamname, 30},
    {"servername=", &OlderLiveViewUrl::servername, 260},  {"cloudtoken=", &OlderLiveViewUrl::cloudtoken, 100},
};

} // namespace

QM2Result parseOlderLiveViewUrl(std::string_view text, std::optional<OlderLiveViewUrl>& record) {
    record.reset();
    if (!text.starts_with(kFields[0].key))
        return QM2_OK;
    OlderLiveViewUrl parsed;
    for (const Field& field : kFields) {
        if (!text.starts_with(field.key))
            return kKeyOutOfPlace;
        text.remove_prefix(field.key.size());
        const std::size_t end = text.find(kLineEnd);
        const std::string_view value = text.substr(0, end);
        parsed.*field.member = value.substr(0, field.held - 1);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + kLineEnd.size());
    }
    constexpr std::string_view kPort = "port=";
    if (text.size() < kPort.size() || ::strncasecmp(text.data(), kPort.data(), kPort.size()) != 0)
        return QERR_UNKNOWN;
    text.remove_prefix(kPort.size());
    std::from_chars(text.data(), text.data() + text.size(), parsed.port);
    record = std::move(parsed);
    return QM2_OK;
}

} // namespace intake
