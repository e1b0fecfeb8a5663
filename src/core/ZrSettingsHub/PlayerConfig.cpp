/*
 * Reads the player's settings once, into a constant that the getters share without a lock. A
 * missing key or file leaves the defaults of PlayerConfig in place.
 */
#include "PlayerConfig.h"

#include "JsonFile.h"
#include "adapters/host/Folders.h"

namespace zr {
namespace {

const PlayerConfig& config() {
    static const PlayerConfig instance = PlayerConfig::load();
    return instance;
}

} // namespace

PlayerConfig PlayerConfig::load() {
    PlayerConfig values;
    // The order matters: a wrong type or an out-of-range number ends the chain, so a text for
    // StreamMode leaves it at 1 and the four settings after it at their defaults.
    KeyReader(loadJsonFile(configFolder() / "player_config.json"))
        .read("DecodeMode", values.DecodeMode)
        .read("StreamMode", values.StreamMode)
        .read("P2PToRelayRetryTime", values.P2PToRelayRetryTime)
        .read("PlayerPlayTimeout", values.PlayerPlayTimeout)
        .read("SplitNumSwitchHDSD", values.SplitNumSwitchHDSD)
        .read("AutoHDSD", values.AutoHDSD);
    return values;
}

_PLAYER_DECODE_MODE GetDecodeMode() {
    // The number is not checked against the enumerators: a 7 in the file arrives as 7.
    return _PLAYER_DECODE_MODE(config().DecodeMode);
}

_FLOWRELAY_STREAM_MODE GetStreamMode() {
    return _FLOWRELAY_STREAM_MODE(config().StreamMode);
}

std::uint32_t PlayerRetryTime() {
    return config().P2PToRelayRetryTime;
}

std::uint32_t PlayerPlayTimeout() {
    return config().PlayerPlayTimeout;
}

std::uint16_t CheckAutoHDSD() {
    return std::uint16_t(config().AutoHDSD);
}

std::uint32_t GetSplitModeToHDSD() {
    return config().SplitNumSwitchHDSD;
}

} // namespace zr
