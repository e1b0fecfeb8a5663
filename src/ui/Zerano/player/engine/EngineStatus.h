#pragma once

// How the engine's statuses and errors read to the rest of the client.

#include "engine/include/QM2Status.h"
#include "src/ui/Zerano/player/PlayerStatus.h"

struct PlayerStatusInfo {
    int status = kPlayerStatusNone; ///< A PlayerStatusCode.
    int value = 0;
    int pictureWidth = 0; ///< The size comes with kPlayerStatusRenderingStart only.
    int pictureHeight = 0;

    bool operator==(const PlayerStatusInfo&) const = default;
};

/// The stop reason for an engine error.
int mapEngineError(QM2Result error);

/// The value of kPlayerStatusReady, the clip's duration, is left for the caller to fill in.
PlayerStatusInfo mapEngineStatus(const QM2PlayerCallbackData& engine);
