/*
 * Builds the settings on the first call and hands the same object to later callers; the hub's
 * time-out in seconds is stored as milliseconds, so 5 becomes 5000.
 */
#include "PlayerSettings.h"

#include "adapters/host/Folders.h"
#include "src/core/ZrSettingsHub/PlayerConfig.h"

const PlayerSettings& PlayerSettings::current() {
    static const PlayerSettings settings{.playTimeout = std::chrono::seconds(zr::PlayerPlayTimeout()),
                                         .retryLimit = static_cast<int>(zr::PlayerRetryTime()),
                                         .relayOnly = zr::GetStreamMode() == zr::FLOWRELAY_STREAM_MODE_RELAY,
                                         .pluginList = zr::GetModuleFolder() / "QM3Plugin.ini"};
    return settings;
}
