#pragma once

#include <string>

// The servers that help the transport find a direct path to a camera, for the current environment. Their names
// come from host_config.json, as do the addresses to use when a name does not resolve. All default to this machine.
std::string GetStunServer();
std::string GetRelayServer();

/// The name's first IPv4 address as dotted text and a line end, or empty. May block on the resolver.
std::string ResolveHostAddress(const std::string& name);

/// Starts the stream transport with those servers. A repeated call does no harm.
void startStreamTransport();
