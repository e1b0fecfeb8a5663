#include "IceReply.h"

#include "base/Json.h"

#include <algorithm>
#include <cstdint>
#include <json/value.h>
#include <limits>

namespace TRBP2P {

namespace {

constexpr std::int64_t kRefreshPerMille = 800; // of the lifetime in seconds, in ms: four fifths of it

/// Nothing when the server is malformed.
std::optional<iceServerRecord> readServer(const Json::Value& server, int& lifetimeSeconds, std::string& fault) {
    zr::JsonMembers members(server);
    iceServerRecord record;
    record.type = members.number<int>("type");
    record.protocol = members.number<int>("proto");
    record.port = members.number<int>("port");
    record.address = members.text("address");
    record.username = members.text("username");
    record.password = members.text("password");
    lifetimeSeconds = members.number<int>("lifetime");
    if (members.malformed()) {
        fault = "uris: " + members.fault();
        return std::nullopt;
    }
    return record;
}

} // namespace

std::optional<iceReply> readIceReply(const Json::Value& reply, std::string& fault) {
    zr::JsonMembers members(reply);
    iceReply read;
    read.failed = members.has("failflag") && members.text("failflag") != "0";
    read.failMessage = members.text("failmsg");
    const Json::Value& servers = members.array("uris");
    if (members.malformed()) {
        fault = members.fault();
        return std::nullopt;
    }
    if (read.failed)
        return read;
    for (const Json::Value& server : servers) {
        int lifetime = 0;
        std::optional<iceServerRecord> record = readServer(server, lifetime, fault);
        if (!record)
            return std::nullopt;
        read.servers.push_back(std::move(*record));
        read.lifetimeSeconds = read.lifetimeSeconds <= 0 ? lifetime : std::min(read.lifetimeSeconds, lifetime);
    }
    return read;
}

int iceRefreshDelayMs(int lifetimeSeconds) {
    const std::int64_t delayMs = std::int64_t{std::max(lifetimeSeconds, 0)} * kRefreshPerMille;
    return static_cast<int>(std::min<std::int64_t>(delayMs, std::numeric_limits<int>::max()));
}

} // namespace TRBP2P
