#include "ClientFiles.h"

#include "adapters/host/Folders.h"
#include "base/Files.h"

namespace standin {

namespace fs = std::filesystem;

Endpoints defaultEndpoints(const Options& options, const std::string& url) {
    Endpoints endpoints;
    endpoints.url = url;
    endpoints.relayHost = options.address;
    endpoints.hosts["StgFlag"] = false;
    endpoints.hosts["IsOverseas"] = false;
    for (const char* service : {"HostEsd", "HostUpdate", "HostKqsmb", "HostAds", "HostApi", "HostCaas", "HostEmqtt",
                                "HostFile", "HostGbApi", "HostPro"})
        endpoints.hosts[service] = url + "/";
    for (const char* server : {"HostStun", "HostRelayCn", "HostRelayUS_W"})
        endpoints.hosts[server] = options.address;
    return endpoints;
}

void copyDefaultConfiguration(const fs::path& clientDir) {
    for (const char* folder : {"config", "bundle"}) {
        const fs::path defaults = zr::GetModuleFolder() / folder;
        create_directories(clientDir / folder);
        if (exists(defaults) && !equivalent(defaults, clientDir / folder))
            fs::copy(defaults, clientDir / folder, fs::copy_options::recursive | fs::copy_options::update_existing);
    }
}

void writeClientFiles(const Context& context) {
    const fs::path& clientDir = context.options.clientDir;
    const auto authority = zr::readFile(context.certificates.authority);
    if (!authority || !zr::writeFile(clientDir / "bundle/certificate.crt", *authority) ||
        !zr::writeFile(clientDir / "config/host_config.json", context.endpoints.hosts.toStyledString()))
        throw std::runtime_error("cannot write to " + clientDir.string());
}

} // namespace standin
