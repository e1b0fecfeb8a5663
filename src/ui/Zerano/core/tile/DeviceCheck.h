#pragma once

#include "src/ui/Zerano/devices/ZrTypes.h"

#include <string>

struct Tile;

namespace zr {

inline constexpr ZrStatus kErrorNoNetwork = 0x7F000003;

/// Fetches the device's details into the camera cache and makes them the tile's record; then, with `checkOnline`, sees
/// that the camera can send. Blocks on the network.
/// @return 0, or the reason why the tile cannot play. The tile keeps the device id either way.
ZrStatus checkDeviceInfoAndStatus(Tile& tile, const std::string& deviceId, const std::string& sessionSuffix,
                                  bool checkOnline);

/// This machine's offset east of UTC now.
int localUtcOffsetSeconds();

} // namespace zr
