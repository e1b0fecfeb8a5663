#pragma once

#include "src/common/ZrJournal/LogQt.h"

/// The client core's lines in the client log. For source files only.
inline constexpr zr::Logger kLog{"ZrDataCore"};
