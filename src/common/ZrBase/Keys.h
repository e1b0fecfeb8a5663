#pragma once

#include <string>
#include <string_view>

namespace zr {

/// The built-in key, password or credential of that name in config/keys.json; empty when the file has none. The file
/// is read once. Any thread.
const std::string& builtInKey(std::string_view name);

} // namespace zr
