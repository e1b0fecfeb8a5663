#pragma once

#include "src/common/ZrJournal/Log.h"

/// For the player front end's own sources.
constexpr zr::Logger kLog{"ZrPlayerMaker"};
