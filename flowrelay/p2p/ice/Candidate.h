// A candidate: one transport address at which this side or the peer may be reached, with the credentials that its
// connectivity checks carry. A value type.
#pragma once

#include "flowrelay/p2p/base/SocketAddress.h"

#include <cstdint>
#include <string>

namespace Json {
class Value;
}

namespace TRBP2P {

enum protocolType : int { PROTO_UDP = 0, PROTO_TCP = 1, PROTO_SSLTCP = 2 };

/// "udp", "tcp", "ssltcp".
const char* protoToString(protocolType proto);
/// Exact comparison, letter case included; false for any other text.
bool stringToProto(const std::string& text, protocolType* proto);

/// A server address and the protocol by which it is reached.
struct protocolAddress {
    TRBBase::socketAddress address;
    protocolType proto = PROTO_UDP;
};

/// Type texts of the ports' candidates: host, server-reflexive, relayed.
extern const std::string LOCAL_PORT_TYPE; // "local"
extern const std::string STUN_PORT_TYPE;  // "stun"
extern const std::string RELAY_PORT_TYPE; // "relay"

struct candidate {
    TRBBase::socketAddress address;
    std::string protocol = "udp";
    float preference = 0;
    std::string username;
    std::string password;
    std::string type;
    std::uint32_t generation = 0;
    std::string networkName; // local candidates only; not sent

    /// For log lines: type, protocol, address; never the password.
    std::string toString() const;
    /// The same candidate, credentials included.
    bool isEquivalent(const candidate& other) const;
};

/// Writes the candidate object of the signalling messages: "address", "port", "preference", "username", "protocol",
/// "generation", "password" (unless empty) and "type" (unless empty).
void writeCandidate(const candidate& from, Json::Value* to);

/// Reads a received candidate object. Empty on success, else the reason for refusing it ("candidate missing required
/// elem", "candidate address is unset", "candidate address is loopback", "candidate port is reserved", "candidate uses
/// a web port on a private address", "candidate user name is not base64").
std::string readCandidate(const Json::Value& from, bool allowLocal, candidate* to);

} // namespace TRBP2P
