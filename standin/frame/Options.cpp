#include "Options.h"

#include <charconv>
#include <functional>
#include <map>
#include <stdexcept>

namespace standin {

namespace {

constexpr int kMaxCameras = 999;
constexpr int kMaxLanCameras = 99;
constexpr int kMaxPort = 65535;

int numberUpTo(int limit, const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > limit)
        throw std::invalid_argument("expected a number from 0 to " + std::to_string(limit) + ", not " + text);
    return value;
}

} // namespace

Options Options::parse(const std::vector<std::string>& arguments) {
    using std::filesystem::absolute;
    Options options;
    const std::map<std::string, std::function<void(const std::string&)>> setters = {
        {"--cameras", [&](const auto& value) { options.cameras = numberUpTo(kMaxCameras, value); }},
        {"--lan", [&](const auto& value) { options.lanCameras = numberUpTo(kMaxLanCameras, value); }},
        {"--warm-up", [&](const auto& value) { options.warmUp = numberUpTo(kMaxCameras, value); }},
        {"--media", [&](const auto& value) { options.media = absolute(value); }},
        {"--state", [&](const auto& value) { options.stateDir = absolute(value); }},
        {"--client", [&](const auto& value) { options.clientDir = absolute(value); }},
        {"--address", [&](const auto& value) { options.address = value; }},
        {"--port", [&](const auto& value) { options.port = numberUpTo(kMaxPort, value); }},
        {"--stun", [&](const auto& value) { options.stunServer = value; }},
        {"--turn", [&](const auto& value) { options.turnServer = value; }},
    };
    auto argument = arguments.begin();
    for (; argument != arguments.end() && argument->starts_with("-"); argument += 2) {
        const auto setter = setters.find(*argument);
        if (setter == setters.end() || argument + 1 == arguments.end())
            throw std::invalid_argument("unknown option or missing value: " + *argument);
        setter->second(argument[1]);
    }
    options.command.assign(argument, arguments.end());

    if (options.stateDir.empty())
        throw std::invalid_argument("--state is required");
    if (!options.media.empty() && !is_regular_file(options.media))
        throw std::invalid_argument("no such file: " + options.media.string());
    if (options.clientDir.empty())
        options.clientDir = options.stateDir / "client";
    return options;
}

const char* Options::usage() {
    return R"(Usage: ZrStandIn --state DIR [OPTION...]       play the cloud service until SIGINT or SIGTERM
       ZrStandIn --state DIR COMMAND [JSON]    steer the running one; "help" lists the commands

  --cameras N    cameras in the main store (16)
  --lan N        cameras on the local network, heard by every client on this machine (0)
  --warm-up N    render the clips of the first N cameras at once, not on first use (0)
  --media FILE   every camera loops this H.264 or H.265 file
  --client DIR   where to write a client's config/ and bundle/ (DIR of --state, then "client")
  --address IP   the IPv4 address to listen on (127.0.0.1)
  --port N       the HTTPS port (a free one)
  --stun IP:PORT the STUN server that P2P clients are told of (none)
  --turn IP:PORT the TURN server that P2P clients are told of, for the built-in relay user (none)
)";
}

} // namespace standin
