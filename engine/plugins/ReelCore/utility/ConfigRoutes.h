#pragma once

#include <span>

#include "engine/include/QM2Config.h"

/// What the player object does with a setting.
struct ConfigRoute {
    enum Flags : unsigned {
        kStream = 1,
        kPlayer = 2,
        kDisplay = 4,
        kKept = 8,      ///< Given again to the components of every later clip.
        kOneClip = 16,  ///< Kept, but only until Close.
        kAlwaysOk = 32, ///< What the components answer is not passed on.
    };

    QM2ConfigId id;
    unsigned flags;
    QM2Result withoutTarget = QM2_OK; ///< The answer while none of its components exists.
};

ConfigRoute routeOf(QM2ConfigId id);

/// The routes that have a row of their own, in the order in which kept settings are replayed.
std::span<const ConfigRoute> listedRoutes();
