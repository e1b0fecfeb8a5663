#include "flowrelay/p2p/ice/Candidate.h"

#include "base/Json.h"

#include <algorithm>
#include <cmath>
#include <json/value.h>
#include <limits>

namespace TRBP2P {
namespace {

constexpr std::uint16_t kFirstUnreservedPort = 1024;
constexpr std::uint16_t kHttpPort = 80;
constexpr std::uint16_t kHttpsPort = 443;

constexpr const char* kRequired[] = {"address", "port", "preference", "username", "protocol", "generation"};

bool isBase64Text(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    });
}

} // namespace

const std::string LOCAL_PORT_TYPE = "local";
const std::string STUN_PORT_TYPE = "stun";
const std::string RELAY_PORT_TYPE = "relay";

const char* protoToString(protocolType proto) {
    switch (proto) {
    case PROTO_UDP: return "udp";
    case PROTO_TCP: return "tcp";
    case PROTO_SSLTCP: return "ssltcp";
    }
    return "";
}

bool stringToProto(const std::string& text, protocolType* proto) {
    for (const protocolType each : {PROTO_UDP, PROTO_TCP, PROTO_SSLTCP})
        if (text == protoToString(each)) {
            *proto = each;
            return true;
        }
    return false;
}

std::string candidate::toString() const {
    return "Cand[" + type + ":" + protocol + ":" + address.toString() + "]";
}

bool candidate::isEquivalent(const candidate& other) const {
    return address == other.address && protocol == other.protocol && username == other.username &&
           password == other.password && type == other.type && generation == other.generation;
}

void writeCandidate(const candidate& from, Json::Value* to) {
    Json::Value& out = *to;
    out = Json::objectValue;
    out["address"] = from.address.hostText().empty() ? from.address.ip().toString() : from.address.hostText();
    out["port"] = from.address.port();
    out["preference"] = static_cast<double>(from.preference);
    out["username"] = from.username;
    out["protocol"] = from.protocol;
    out["generation"] = from.generation;
    if (!from.password.empty())
        out["password"] = from.password;
    if (!from.type.empty())
        out["type"] = from.type;
}

std::string readCandidate(const Json::Value& from, bool allowLocal, candidate* to) {
    constexpr const char* kMissing = "candidate missing required elem";
    zr::JsonMembers members(from);
    const bool complete = std::ranges::all_of(kRequired, [&](const char* name) { return members.has(name); });
    candidate read;
    const std::string host = members.text("address");
    const auto port = members.number<std::uint16_t>("port");
    const double preference = members.real("preference");
    read.username = members.text("username");
    read.protocol = members.text("protocol");
    read.generation = members.number<std::uint32_t>("generation");
    read.password = members.text("password");
    read.type = members.text("type");
    // A preference beyond what a float holds has no conversion to one.
    if (!complete || members.malformed() || !(std::abs(preference) <= std::numeric_limits<float>::max()))
        return kMissing;
    read.address = TRBBase::socketAddress(host, port);
    read.preference = static_cast<float>(preference);

    const TRBBase::socketAddress& address = read.address;
    if (address.isUnresolved() || address.ip().isAny())
        return "candidate address is unset";
    if (!allowLocal && address.isLoopback())
        return "candidate address is loopback";
    if (address.port() < kFirstUnreservedPort) {
        if (address.port() != kHttpPort && address.port() != kHttpsPort)
            return "candidate port is reserved";
        if (address.ip().isPrivate())
            return "candidate uses a web port on a private address";
    }
    if (!isBase64Text(read.username))
        return "candidate user name is not base64";
    *to = std::move(read);
    return {};
}

} // namespace TRBP2P
