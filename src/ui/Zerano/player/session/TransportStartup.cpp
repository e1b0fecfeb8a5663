#include "TransportStartup.h"

#include "HRPlayerSdkConfig.h"
#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "flowrelay/include/FlowRelay.h"
#include "src/ui/Zerano/player/messages/Json.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <memory>

namespace {

constexpr int kStunPort = 19302;
constexpr int kTurnPort = 5000;
constexpr const char* kLoopback = "127.0.0.1";

/// Keys of host_config.json.
struct ServerKeys {
    const char* domestic;
    const char* abroad;
    const char* fallbackAddress;
};

std::string hostSetting(const char* key) {
    try {
        const std::string file = zr::readFile(zr::configFolder() / "host_config.json").value_or("");
        return zr::json::Reader::parse(file).requiredText(key);
    } catch (const zr::json::Error&) {
        return kLoopback;
    }
}

std::string serverAddress(const ServerKeys& keys) {
    const int index = HRPlayerSdkConfig::Instance().values().serverEnvIndex;
    const bool abroad = index == SERVER_ENV_PRODUCTION_ABROAD || index == SERVER_ENV_STAGING_ABROAD;
    const std::string address = ResolveHostAddress(hostSetting(abroad ? keys.abroad : keys.domestic));
    return address.empty() ? hostSetting(keys.fallbackAddress) : address;
}

} // namespace

std::string GetStunServer() {
    return serverAddress({"HostStun", "HostStunAbroad", "StunFallbackAddress"});
}

std::string GetRelayServer() {
    return serverAddress({"HostRelayCn", "HostRelayUS_W", "RelayFallbackAddress"});
}

std::string ResolveHostAddress(const std::string& name) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (name.empty() || getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0)
        return {};
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> list(found, &freeaddrinfo);

    char text[INET_ADDRSTRLEN] = {};
    if (getnameinfo(list->ai_addr, list->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0)
        return {};
    return std::string(text) + "\r\n";
}

void startStreamTransport() {
    const TRB::_FlowRelayInitParam servers{
        .stunServer = GetStunServer(), .turnServer = GetRelayServer(), .stunPort = kStunPort, .turnPort = kTurnPort};
    const int logLevel = HRPlayerSdkConfig::Instance().values().transportLogLevel;
    TRB::KX_player_set_log_level(static_cast<TRB::FlowRelayLogLevel>(logLevel));
    TRB::KX_player_set_log_path(zr::GetAppDataFolder().c_str());
    TRB::KX_player_flowrelay_init(&servers);
}
