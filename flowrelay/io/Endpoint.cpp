/*
 * Turns a host text and a port into socket addresses that can be handed to connect() as they are,
 * in the order the resolver gives.
 */
#include "Endpoint.h"

#include "base/CHandle.h"

#include <cstring>
#include <limits>

#include <netdb.h>

namespace TRB {

std::vector<SocketAddress> resolve(const std::string& host, int port) {
    if (port <= 0 || port > std::numeric_limits<in_port_t>::max())
        return {};
    addrinfo hints{};
    // Without a socket type getaddrinfo() would list an address once for each type, and the caller
    // would try duplicates.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* first = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &first) != 0)
        return {};
    const zr::CHandle<addrinfo, freeaddrinfo> owner(first);

    std::vector<SocketAddress> addresses;
    for (const addrinfo* entry = first; entry; entry = entry->ai_next) {
        SocketAddress& address = addresses.emplace_back();
        std::memcpy(&address.storage, entry->ai_addr, entry->ai_addrlen);
        address.size = entry->ai_addrlen;
    }
    return addresses;
}

} // namespace TRB
