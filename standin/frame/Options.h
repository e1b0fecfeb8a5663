#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace standin {

/// The command line of ZrStandIn.
struct Options {
    int cameras = 16;                ///< cameras of the demo business's main store
    int lanCameras = 0;              ///< cameras that announce themselves on loopback
    int warmUp = 0;                  ///< cameras whose clips are rendered ahead of their first use
    std::filesystem::path media;     ///< when set, every camera loops this file
    std::filesystem::path stateDir;  ///< certificates, the control socket, and what modules keep
    std::filesystem::path clientDir; ///< what a client's ZDESK_CONFIG_DIR should name
    std::string address = "127.0.0.1";
    int port = 0;           ///< of HTTPS; 0 takes a free one
    std::string stunServer; ///< "address:port" that the ICE servers answer names; empty for none
    std::string turnServer;
    std::vector<std::string> command; ///< when set: a command and its JSON arguments for a running stand-in

    /// @throws std::invalid_argument
    static Options parse(const std::vector<std::string>& arguments);
    static const char* usage();
};

} // namespace standin
