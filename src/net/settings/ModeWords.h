#pragma once

#include <array>
#include <string_view>

/// How the profile spells the values of NIGHT_VISION_STATUS and PERSON_STATUS, in their order.
namespace zr {

using ModeWords = std::array<std::string_view, 3>;

inline constexpr ModeWords kNightVisionWords{"Off", "On", "Auto"};
inline constexpr ModeWords kPersonStatusWords{"On", "OffByManual", "OffBySchedule"};

} // namespace zr
