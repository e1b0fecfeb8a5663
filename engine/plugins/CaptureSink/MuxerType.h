#pragma once

#include "engine/include/QM2FourCC.h"

/// The muxer that a destination's scheme or extension asks for; 0 when it names none.
QM2FourCC muxerTypeOf(std::string_view url);
