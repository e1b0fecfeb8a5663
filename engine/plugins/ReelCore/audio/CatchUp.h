#pragma once

#include "adapters/audio/Format.h"

#include <vector>

/// Shortens a stretch of 16-bit sound by up to a quarter and leaves its pitch alone: it fades over to a later place
/// where the wave looks the same. Both ends stay as they are, so stretches still join without a click.
void shortenForCatchUp(std::vector<uint8_t>& pcm, const audio::Format& format);
