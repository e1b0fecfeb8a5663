// The signalling server's answer to the tunnel client's request for ICE servers: the STUN and relay (TURN) servers,
// their credentials and how long they stay valid. Read apart from the client, so that every member is checked in one
// place, which its tests and the fuzz target reach without threads.
#pragma once

#include "flowrelay/p2p/ice/PortAllocator.h"

#include <optional>
#include <string>
#include <vector>

namespace Json {
class Value;
}

namespace TRBP2P {

struct iceReply {
    bool failed = false;     // "failflag" present and other than "0"
    std::string failMessage; // "failmsg" of a failed reply
    std::vector<iceServerRecord> servers;
    /// The smallest of the servers' lifetimes in seconds, a running value of 0 or less giving way to the next one;
    /// 0 or less when none gave one.
    int lifetimeSeconds = 0;
};

/// Nothing for a malformed reply: no object, a member of a wrong type, or a server that is no object. `fault` then
/// says what was wrong.
std::optional<iceReply> readIceReply(const Json::Value& reply, std::string& fault);

/// When to ask again after a reply with a positive lifetime: four fifths of it, but never later than a delay of the
/// message queue can say (some 24 days), which a lifetime above 2,684,354 s would overflow into the past.
int iceRefreshDelayMs(int lifetimeSeconds);

} // namespace TRBP2P
