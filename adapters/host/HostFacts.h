#pragma once

#include "base/Export.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

/// Facts about this machine. Any thread.
namespace zr {

/// In order of preference for the machine identifier.
enum class AdapterKind { Wired, Wireless, Bluetooth };

/// Of the adapter with this folder in /sys/class/net; nothing for virtual, USB and other adapters that come and go.
ZR_EXPORT std::optional<AdapterKind> GetAdapterKind(const std::filesystem::path& adapter);

/// "pc_" and twelve hexadecimal digits: the preferred adapter's address, or else a stable value made from the
/// machine's id.
ZR_EXPORT std::string GetMacAddress(const std::filesystem::path& adapters = "/sys/class/net");

/// Whether any interface other than loopback is up, has its carrier and has an address. Loopback counts too when
/// `loopbackCounts`: a service on this machine is reached without a network.
ZR_EXPORT bool IsInternetConnected(bool loopbackCounts);

/// Whether an IPv4 default route leaves by an interface that is up and has its carrier: the route outlives a pulled
/// cable. Nothing when the routing table cannot be read.
ZR_EXPORT std::optional<bool> HasDefaultRoute(const std::filesystem::path& routes = "/proc/net/route");

/// Whether the host, a name or a numeric address, stands for this machine: every address that it has is a loopback one.
/// Blocks while a name is looked up; false when it cannot be.
ZR_EXPORT bool IsLoopbackHost(const std::string& host);

/// Compares program file names, ignoring case.
ZR_EXPORT bool IsProcessRunning(std::string_view programName);

/// Milliseconds since 1970 UTC.
ZR_EXPORT std::int64_t GetCurrentTimeMs();

/// The local time as log and dump file names carry it: "20240305_0912070042".
ZR_EXPORT std::string fileNameStamp(std::int64_t timeMs = GetCurrentTimeMs());

} // namespace zr
