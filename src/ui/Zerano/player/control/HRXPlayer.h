#pragma once

#include "HRXPlayerDataSource.h"
#include "PlayerSettings.h"
#include "src/ui/Zerano/player/engine/CRKMFPlayer.h"

/// A controller's engine object: a player set up for one device.
class HRXPlayer : public CRKMFPlayer {
public:
    using CRKMFPlayer::CRKMFPlayer;

    /// Call between CreateStrovia and openWithPath.
    void configureEngine(const HRXPlayerDataSource& source, const PlayerSettings& settings);
    /// No callback runs after this.
    void ReleasePlayer();
};
