#pragma once

#include <cstdint>
#include <vector>

/// The mark that tells a lens-corrected picture, 332 x 86 RGBA: transparent, with white strokes.
inline constexpr int kMarkWidth = 332;
inline constexpr int kMarkHeight = 86;

std::vector<uint8_t> builtInMark();
