#pragma once

#include <string>
#include <variant>
#include <vector>

#include <sys/socket.h>

namespace TRB {

struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t size = 0;
};

/// The addresses of a host name or address text; empty on failure. May block on the resolver.
std::vector<SocketAddress> resolve(const std::string& host, int port);

/// The peer must show a certificate for `name`, issued by the system's roots or by those in `authorityFile`.
struct CertifiedPeer {
    std::string name;
    std::string authorityFile;
};

/// Both sides must know the same key.
struct KeyedPeer {
    std::string key;
};

using PeerProof = std::variant<CertifiedPeer, KeyedPeer>;

/// Where to connect, and how to know that the right peer answered.
struct Endpoint {
    std::vector<SocketAddress> addresses;
    PeerProof proof;
};

} // namespace TRB
