#include "HostFacts.h"

#include <arpa/inet.h>
#include <chrono>
#include <fstream>
#include <functional>
#include <ifaddrs.h>
#include <memory>
#include <net/if.h>
#include <netdb.h>
#include <set>
#include <strings.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zr {
namespace {

std::string firstLine(const fs::path& file) {
    std::string line;
    std::getline(std::ifstream(file), line);
    return line;
}

/// Hashed (FNV-1a), because the machine id itself is not meant to leave the machine.
std::string addressFromMachineId() {
    std::string seed = firstLine("/etc/machine-id");
    if (seed.empty())
        seed = firstLine("/proc/sys/kernel/hostname");
    unsigned long long hash = 0xCBF29CE484222325;
    for (const unsigned char byte : "Zerano" + seed)
        hash = (hash ^ byte) * 0x100000001B3;
    char text[16];
    std::snprintf(text, sizeof text, "%012llx", hash >> 16);
    return text;
}

/// Up, and with its carrier: a pulled cable leaves an interface up, but no longer running.
bool isLinked(unsigned flags) {
    return (flags & IFF_UP) && (flags & IFF_RUNNING);
}

/// Whether `test` holds for any entry of the interfaces' list; false when the list cannot be had.
bool anyInterface(const std::function<bool(const ifaddrs&)>& test) {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return false;
    const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owned(interfaces, freeifaddrs);
    for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        if (test(*entry))
            return true;
    }
    return false;
}

} // namespace

std::optional<AdapterKind> GetAdapterKind(const fs::path& adapter) {
    std::error_code ignored;
    const fs::path bus = fs::read_symlink(adapter / "device/subsystem", ignored).filename();
    if (bus == "pci")
        return fs::exists(adapter / "wireless", ignored) ? AdapterKind::Wireless : AdapterKind::Wired;
    if (bus == "bluetooth")
        return AdapterKind::Bluetooth;
    return std::nullopt;
}

std::string GetMacAddress(const fs::path& adapters) {
    std::error_code ignored;
    std::set<std::tuple<AdapterKind, fs::path, std::string>> candidates;
    for (const auto& adapter : fs::directory_iterator(adapters, ignored)) {
        std::string address = firstLine(adapter.path() / "address");
        std::erase(address, ':');
        if (const auto kind = GetAdapterKind(adapter); kind && !address.empty())
            candidates.emplace(*kind, adapter, address);
    }
    return "pc_" + (candidates.empty() ? addressFromMachineId() : std::get<std::string>(*candidates.begin()));
}

bool IsInternetConnected(bool loopbackCounts) {
    return anyInterface([loopbackCounts](const ifaddrs& entry) {
        const int family = entry.ifa_addr ? entry.ifa_addr->sa_family : AF_UNSPEC;
        const bool counts = loopbackCounts || !(entry.ifa_flags & IFF_LOOPBACK);
        return counts && isLinked(entry.ifa_flags) && (family == AF_INET || family == AF_INET6);
    });
}

std::optional<bool> HasDefaultRoute(const fs::path& routes) {
    std::ifstream table(routes);
    if (!table)
        return std::nullopt;
    // Lines of "Iface Destination Gateway ...", split by tabs, after a line of headings; all numbers in hexadecimal.
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        const std::size_t nameEnd = line.find('\t');
        if (nameEnd == line.npos || line.compare(nameEnd, 10, "\t00000000\t") != 0)
            continue;
        const std::string name = line.substr(0, nameEnd);
        if (anyInterface([&](const ifaddrs& entry) { return entry.ifa_name == name && isLinked(entry.ifa_flags); }))
            return true;
    }
    return false;
}

bool IsLoopbackHost(const std::string& host) {
    const addrinfo hints{.ai_flags = 0, .ai_family = AF_UNSPEC, .ai_socktype = SOCK_STREAM};
    addrinfo* found = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0)
        return false;
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        const bool loopback =
            entry->ai_family == AF_INET
                ? (ntohl(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr) >> 24) == 127
                : entry->ai_family == AF_INET6 &&
                      IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(entry->ai_addr)->sin6_addr);
        if (!loopback)
            return false;
    }
    return true;
}

bool IsProcessRunning(std::string_view programName) {
    const std::string wanted(programName);
    std::error_code ignored;
    for (const auto& process : fs::directory_iterator("/proc", ignored)) {
        const fs::path program = fs::read_symlink(process.path() / "exe", ignored).filename();
        if (!program.empty() && strcasecmp(program.c_str(), wanted.c_str()) == 0)
            return true;
    }
    return false;
}

std::int64_t GetCurrentTimeMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string fileNameStamp(std::int64_t timeMs) {
    const std::time_t seconds = timeMs / 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &local);
    std::snprintf(text + length, sizeof text - length, "%04d", int(timeMs % 1000));
    return text;
}

} // namespace zr
