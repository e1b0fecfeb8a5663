#include "flowrelay/p2p/base/NetworkManager.h"

#include <ifaddrs.h>
#include <memory>
#include <net/if.h>
#include <netinet/in.h>

namespace TRBBase {

std::vector<network> networkManager::networks() const {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return {};
    const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owner(list, freeifaddrs);
    std::vector<network> found;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || !(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        IPAddress ip;
        if (entry->ifa_addr->sa_family == AF_INET)
            ip = IPAddress(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr);
        else if (entry->ifa_addr->sa_family == AF_INET6)
            ip = IPAddress(reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr);
        else
            continue;
        // Loopback candidates are refused by the peer, and link-local ones need a scope that candidates lack.
        if (ip.isLoopback() || ip.isLinkLocal() || ip.isAny())
            continue;
        found.push_back({entry->ifa_name, ip});
    }
    return found;
}

} // namespace TRBBase
