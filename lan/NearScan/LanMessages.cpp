/*
 * Writes the JSON requests to cameras on the local network and reads the cameras' answers.
 * Requests are built member by member in a fixed order, with the time shifted to a given zone.
 * Answers to the credential requests must first carry the response code of their request; only
 * then is their result code looked at. Device notices are read more loosely, as absent members
 * keep their defaults. Enciphering is left to the caller, since plain text goes in and out here.
 */
#include "LanMessages.h"

#include "base/Json.h"

#include <ctime>

#include <json/value.h>

namespace nearscan {
namespace {

constexpr int kDiscoveryTimeZoneHours = 8;
constexpr std::size_t kMaxMacLength = 64;
constexpr std::size_t kMaxKeyLength = 32;
constexpr std::size_t kMaxAnswerLength = 2047;

/// Cameras get the members in the order given, which JsonCpp's own writer would sort.
std::string objectText(std::initializer_list<std::pair<const char*, Json::Value>> members) {
    std::string text = "{";
    // The text is longer than its opening brace only once a member is in, so the first gets no
    // comma. Names are written unescaped and must be plain; values go through the JSON writer.
    for (const auto& [name, value] : members)
        text += (text.size() > 1 ? ",\n    \"" : "\n    \"") + std::string(name) + "\": " + zr::toCompactJson(value);
    return text + "\n}";
}

std::string timeText(WallTime now, int hoursAhead) {
    // Shifts the seconds and then formats them as UTC, so the host's own zone plays no part:
    // 20:30:00 UTC with 8 hours ahead gives 04:30:00 of the next day.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now) + std::time_t{hoursAhead} * 3600;
    std::tm fields{};
    gmtime_r(&seconds, &fields);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &fields);
    return text;
}

// An absent or null member passes and leaves the text as it was; another type or a string over the
// limit fails.
bool readText(const Json::Value& value, std::size_t maxLength, std::string& text) {
    if (value.isString())
        text = value.asString();
    return (value.isString() || value.isNull()) && text.size() <= maxLength;
}

// Follows the same rule as readText: null keeps the number, while a string or a value outside
// int's range fails.
bool readNumber(const Json::Value& value, int& number) {
    if (value.isInt())
        number = value.asInt();
    return value.isInt() || value.isNull();
}

/// The answer, or null unless it is a well-formed one to that request.
Json::Value answerTo(LanMessageCode request, std::string_view text) {
    // A text of 2047 bytes is still parsed, one of 2048 is not. The value is const, so looking up
    // an absent member yields null instead of adding it.
    const Json::Value answer = text.size() <= kMaxAnswerLength ? zr::parseJsonObject(text) : Json::Value();
    return answer["response"].isInt() && answer["response"].asInt() == request ? answer : Json::Value();
}

} // namespace

std::string discoverRequest(WallTime now) {
    // The session id is the time in milliseconds, as a string; the requests to a known camera send
    // that camera's sessionid instead.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    return objectText({{"request", LAN_REQUEST_DISCOVER},
                       {"time", timeText(now, kDiscoveryTimeZoneHours)},
                       {"sessionid", std::to_string(ms.count())},
                       {"version", "2.0"}});
}

std::string checkUserRequest(const LanDeviceAuthInfo& camera, const std::string& userName, const std::string& password,
                             WallTime now) {
    return objectText({{"request", LAN_REQUEST_CHECK_USER},
                       {"time", timeText(now, camera.timeZoneHours)},
                       {"sessionid", camera.sessionid},
                       {"username", userName},
                       {"password", password}});
}

std::string changePasswordRequest(const LanDeviceAuthInfo& camera, const std::string& oldPassword,
                                  const std::string& newPassword, WallTime now) {
    return objectText({{"request", LAN_REQUEST_CHANGE_PASSWORD},
                       {"time", timeText(now, camera.timeZoneHours)},
                       {"sessionid", camera.sessionid},
                       {"oldpassword ", oldPassword}, // The cameras expect the blank.
                       {"password", newPassword}});
}

std::optional<int> responseCode(std::string_view text) {
    // Unlike answerTo, this accepts the code of any request, so a caller can use it to tell
    // answers apart.
    const Json::Value code = zr::parseJsonObject(text).get("response", {});
    return code.isInt() ? std::optional(code.asInt()) : std::nullopt;
}

std::optional<DeviceInfoNotice> ParseDeviceInfoNotify(std::string_view text) {
    const Json::Value json = zr::parseJsonObject(text);
    DeviceInfoNotice notice;
    // One bad member rejects the whole notice, but an empty object gives a notice with its
    // defaults.
    const bool ok = readText(json["mac"], kMaxMacLength, notice.mac) &&
                    readText(json["key2"], kMaxKeyLength, notice.key2) &&
                    readText(json["iv2"], kMaxKeyLength, notice.iv2) && readNumber(json["status"], notice.status) &&
                    readNumber(json["passwd"], notice.passwd) && readNumber(json["netstatus"], notice.netstatus);
    return ok ? std::optional(notice) : std::nullopt;
}

LanResult ParseCheckUserResponse(std::string_view text, std::string& key3) {
    const Json::Value answer = answerTo(LAN_REQUEST_CHECK_USER, text);
    const Json::Value& code = answer["code"];
    // A code of the wrong type, such as "0" in quotes, is a bad reply, whereas a missing code
    // counts as a refusal below.
    if (answer.isNull() || !(code.isNull() || code.isInt()))
        return LAN_ERR_BAD_REPLY;
    // Code 0 without a key3 string is a refusal too, and key3 is written only on success.
    if (code.isNull() || code.asInt() != 0 || !answer["key3"].isString())
        return LAN_ERR_REFUSED;
    key3 = answer["key3"].asString();
    return LAN_OK;
}

LanResult ParseChangePasswordResponse(std::string_view text) {
    // A null answer yields the null default here, so a malformed reply, a missing code and a
    // refusal all end as the same failure.
    const Json::Value code = answerTo(LAN_REQUEST_CHANGE_PASSWORD, text).get("code", {});
    return code.isInt() && code.asInt() == 0 ? LAN_OK : LAN_ERR_FAILED;
}

} // namespace nearscan
