#pragma once

#include <chrono>
#include <filesystem>

/// The player settings that are read once for the life of the program.
struct PlayerSettings {
    std::chrono::milliseconds playTimeout{0}; ///< For connecting, and again for each wait for data.
    int retryLimit = 0;                       ///< How often in a row a failed live view is tried again.
    bool relayOnly = true;                    ///< Cloud streams never take the peer-to-peer path.
    std::filesystem::path pluginList;

    static const PlayerSettings& current();
};
