#pragma once

#include "base/Export.h"

#include <string>
#include <string_view>

namespace zr {

/// The built-in key, password or credential of that name in config/keys.json; empty when the file has none. The file
/// is read once. Any thread.
ZR_EXPORT const std::string& builtInKey(std::string_view name);

} // namespace zr
