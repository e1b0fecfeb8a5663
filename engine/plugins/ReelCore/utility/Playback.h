#pragma once

#include "CQM2VirtualDisplay.h"
#include "ConfigRoutes.h"
#include "adapters/modulehub/Component.h"
#include "engine/plugins/ReelCore/player/CQM2Player.h"

/// The components of one clip. They are put together on one thread; after that the set does not
/// change, and any thread may use them, even while another closes them.
struct Playback {
    ~Playback() { close(); }

    QM2Result close();
    /// The managed display or, with `hidden`, the one that draws nothing.
    void selectDisplay(bool hidden);
    /// Gives a setting to those components of its route that exist.
    QM2Result apply(const QM2Setting& setting, const ConfigRoute& route);

    modulehub::Component<IQM2MediaOutputStream> stream;
    modulehub::Component<IQM2Display> display; ///< May be null.
    CQM2VirtualDisplay virtualDisplay;
    std::unique_ptr<CQM2Player> player; ///< Null for a clip that is only inspected.
};
