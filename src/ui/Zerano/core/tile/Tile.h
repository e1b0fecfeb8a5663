#pragma once

#include "TileContext.h"
#include "VideoManagerPlus.h"
#include "src/ui/Zerano/core/support/Guarded.h"
#include "src/ui/Zerano/core/support/TaskPool.h"
#include "src/ui/Zerano/models/CoreLog.h"
#include "src/ui/Zerano/player/PlayerFacade.h"

#include <string_view>

/// A line of the client log about one tile: TILE_LOG(info, tile, "SetMute MuteFlag:{}", mute).
#define TILE_LOG(level, tile, format, ...)                                                                             \
    kLog.level("$$##Player Index:{}," format, (tile).index __VA_OPT__(, ) __VA_ARGS__)

/// What other threads may read of a tile.
struct TileData {
    ZR_DEVICE_INFO device; ///< Also the play parameters.
    VIDEO_SETTING setting;
    VIEW_TIMELINE_TYPE_E timelineType{};
    bool fromLanList = false;
    WId window = 0;
    zr::PlayerUsePtr player;
    ZrInt64 position = 0; ///< Of a playback: the last seek, then the last position reported.
    ZrInt64 recordSeconds = 0;
    bool recordWritten = false; ///< Whether any picture of the recording has reached its file.
    bool recordBegun = false;   ///< Whether the player's notices are of the recording, rather than of the one before.
    int recordNoticesLetGo = 0; ///< Of the recording before, told after this one started.
};

/// What the parts of a VideoManagerPlus share. They all run on the thread of `queue`, and whatever the player reports
/// on its own threads is posted there too, so they need no locks of their own.
struct Tile {
    Tile(VideoManagerPlus& manager, const TileContext& tileContext, int playerIndex)
        : owner(manager), context(tileContext), index(playerIndex) {}

    template <typename Field>
    Field get(Field TileData::*field) const {
        return data.with([field](const TileData& all) { return all.*field; });
    }
    template <typename Field>
    void set(Field TileData::*field, std::type_identity_t<Field> value) {
        data.with([&](TileData& all) { std::swap(all.*field, value); });
    }
    template <typename Field>
    void set(Field VIDEO_SETTING::*field, std::type_identity_t<Field> value) {
        data.with([&](TileData& all) { all.setting.*field = value; });
    }

    ZR_DEVICE_INFO device() const { return get(&TileData::device); }
    VIDEO_SETTING setting() const { return get(&TileData::setting); }
    PLAY_STATUS_E status() const { return setting().playStatus; }
    zr::ControllerPtr controller() const { return zr::GetPlayerController(get(&TileData::player)); }

    void announce(PLAY_STATUS_E status, const QVariant& reason = {}) {
        set(&VIDEO_SETTING::playStatus, status);
        emit owner.signalUIPlayStatusChange(status, reason);
    }

    /// False, with a log line, when the tile has no device for the operation.
    bool hasDeviceFor(std::string_view operation) const {
        if (status() != PLAY_STATUS_NONE)
            return true;
        TILE_LOG(error, *this, "{} should not call when device is not attach", operation);
        return false;
    }

    /// Makes a call that may block between two log lines, so that a hang shows in the log.
    template <typename Call>
    auto traced(std::string_view step, Call call) const {
        struct Trace {
            const Tile& tile;
            std::string_view step;
            ~Trace() { TILE_LOG(info, tile, "{} end", step); }
        };
        TILE_LOG(info, *this, "{} start", step);
        const Trace trace{*this, step};
        return call();
    }

    VideoManagerPlus& owner;
    const TileContext& context;
    const int index;
    Guarded<TileData> data;
    TaskPool queue{1};
};
