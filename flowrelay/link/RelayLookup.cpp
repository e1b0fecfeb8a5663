/*
 * Builds the JSON request that asks the service for a device's relay, and turns the answer into a
 * relay address or an error. The answer has two layers: an envelope, and in its sdkData a second
 * JSON text with the actual reply. parseLookupAnswer() checks the envelope, then the reply's
 * failflag, and only then reads the relay. An own device finds it in the reply itself, a shared
 * one in a list that is searched by channel name.
 */
#include "RelayLookup.h"

#include "base/Json.h"
#include "base/Text.h"

#include <algorithm>

#include <json/value.h>

namespace TRB {
namespace {

constexpr int kFailAccessDenied = 16007;
constexpr int kFailShareGone = 1165;
constexpr char kMalformed[] = "error: sdk_data error!";
constexpr char kNoRelay[] = "can not get relay ip/port.";

// Gives an empty text for a missing member, an object or an array; asString() would throw on the
// last two.
std::string textOf(const Json::Value& value) {
    return value.isString() || value.isIntegral() ? value.asString() : std::string();
}

/// The service writes some numbers as texts.
std::optional<int> numberOf(const Json::Value& value) {
    return zr::parseNumber<int>(textOf(value));
}

// Tests presence only: a member that is there but null passes.
bool hasMembers(const Json::Value& object, std::initializer_list<const char*> keys) {
    return std::ranges::all_of(keys, [&](const char* key) { return object.isMember(key); });
}

LookupResult failure(std::string error) {
    LookupResult result;
    result.error = std::move(error);
    return result;
}

LookupResult relayOf(const Json::Value& entry) {
    // A port that is missing or no number becomes 0, which the check below refuses together with
    // an empty host.
    const RelayAddress relay{textOf(entry["relayhost"]), numberOf(entry["relayport"]).value_or(0),
                             textOf(entry["relayDomainName"])};
    if (relay.host.empty() || relay.port <= 0)
        return failure(kNoRelay);
    LookupResult result;
    result.relay = relay;
    return result;
}

LookupResult parseAssignment(const Json::Value& reply) {
    return hasMembers(reply, {"failmsg", "relayhost", "relayport", "relayDomainName"}) ? relayOf(reply)
                                                                                       : failure(kMalformed);
}

LookupResult parseList(const TsConnectParam& param, const Json::Value& reply) {
    // A missing iplist reads as null, which is no array, so it needs no place among the keys.
    if (!hasMembers(reply, {"failmsg", "username"}) || !reply["iplist"].isArray())
        return failure(kMalformed);
    // Compared only when the caller has given a username.
    if (!param.username.empty() && textOf(reply["username"]) != param.username)
        return failure("the relay list is another account's");
    for (const Json::Value& entry : reply["iplist"]) {
        // The first entry with the right name decides; entries after it are not tried.
        if (entry.isObject() && textOf(entry["channelname"]) == param.streamname)
            return relayOf(entry);
    }
    return failure(kNoRelay);
}

// The code for a vanished share gives its notice only in a shared lookup; for an own device the
// same code leaves just the error text. The reply is kept for the caller.
LookupResult refusal(int code, TsLookupKind kind, std::string reply) {
    LookupResult result = failure("the lookup was refused with " + std::to_string(code));
    if (code == kFailAccessDenied)
        result.notice = kNoticeAccessDenied;
    else if (code == kFailShareGone && kind == kLookupSharedDevice)
        result.notice = kNoticeShareGone;
    result.reply = std::move(reply);
    return result;
}

} // namespace

TsLookupKind lookupKind(const TsConnectParam& param) {
    return param.mode == TsConnectParam::kSharedDevice ? kLookupSharedDevice : kLookupOwnDevice;
}

std::string lookupRequest(const TsConnectParam& param) {
    Json::Value request;
    request["token"] = param.cloudtoken;
    request["timeout"] = int(kLookupAnswerWait.count());
    // The destination device, when given, takes the place of the plain device id.
    request["deviceid"] = param.dstdeviceid.empty() ? param.deviceid : param.dstdeviceid;
    request["channelname"] = param.streamname;
    request["channelno"] = param.channelno;
    // A shared lookup sends the stream's name twice, as channelname and as streamname.
    if (lookupKind(param) == kLookupSharedDevice) {
        request["shareid"] = param.shareid;
        request["streamname"] = param.streamname;
    }
    return zr::toCompactJson(request);
}

LookupResult parseLookupAnswer(const TsConnectParam& param, std::string_view answer) {
    const Json::Value envelope = zr::parseJsonObject(answer);
    // An optional without a value also differs from 0, so an envelope with no readable sdkCode
    // fails here too.
    if (numberOf(envelope["sdkCode"]) != 0)
        return failure("the lookup request failed");
    const std::string replyText = textOf(envelope["sdkData"]);
    const Json::Value reply = zr::parseJsonObject(replyText);
    const auto failFlag = numberOf(reply["failflag"]);
    // No readable flag means a malformed reply, which is kept apart from a refusal, where the flag
    // is there but not 0.
    if (!failFlag)
        return failure(kMalformed);
    const TsLookupKind kind = lookupKind(param);
    // Comes before the check of the other members, so that a refusal without them is still
    // reported with its code.
    if (*failFlag != 0)
        return refusal(*failFlag, kind, replyText);
    return kind == kLookupSharedDevice ? parseList(param, reply) : parseAssignment(reply);
}

} // namespace TRB
