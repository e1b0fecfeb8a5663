// The host's networks (adapters) on which the port allocator gathers candidates.
#pragma once

#include "flowrelay/p2p/base/IPAddress.h"

#include <string>
#include <vector>

namespace TRBBase {

struct network {
    std::string name; // the interface's name
    IPAddress ip;

    /// "name/address", for log lines.
    std::string toString() const { return name + "/" + ip.toString(); }
};

/// Lists the adapters that are up, one entry per address; loopback and link-local addresses are left out. The list is
/// read afresh on every call, from the network namespace of the calling thread. Any thread.
class networkManager {
public:
    virtual ~networkManager() = default;
    virtual std::vector<network> networks() const;
};

} // namespace TRBBase
