#pragma once

#include "base/Export.h"

#include <cstdint>

/// config/player_config.json, read once, at the first call. Any thread.
namespace zr {

enum _PLAYER_DECODE_MODE : std::int32_t { PLAYER_DECODE_MODE_SOFTWARE = 0, PLAYER_DECODE_MODE_HARDWARE = 1 };

/// In peer-to-peer mode a failed play is restarted over the relay.
enum _FLOWRELAY_STREAM_MODE : std::int32_t { FLOWRELAY_STREAM_MODE_P2P = 0, FLOWRELAY_STREAM_MODE_RELAY = 1 };

struct PlayerConfig {
    std::int32_t DecodeMode = PLAYER_DECODE_MODE_SOFTWARE;
    std::int32_t StreamMode = FLOWRELAY_STREAM_MODE_RELAY;
    std::uint32_t P2PToRelayRetryTime = 2;
    std::uint32_t PlayerPlayTimeout = 10;
    std::uint32_t SplitNumSwitchHDSD = 2;
    std::uint32_t AutoHDSD = 1;

    ZR_EXPORT static PlayerConfig load();
};

ZR_EXPORT _PLAYER_DECODE_MODE GetDecodeMode();
ZR_EXPORT _FLOWRELAY_STREAM_MODE GetStreamMode();
/// How often a failed play is restarted.
ZR_EXPORT std::uint32_t PlayerRetryTime();
/// The connect and receive time-out, in seconds.
ZR_EXPORT std::uint32_t PlayerPlayTimeout();
/// Whether the split screen chooses between HD and SD, and at which split.
ZR_EXPORT std::uint16_t CheckAutoHDSD();
ZR_EXPORT std::uint32_t GetSplitModeToHDSD();

} // namespace zr
