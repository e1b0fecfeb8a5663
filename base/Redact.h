#pragma once

#include <string>
#include <string_view>

namespace zr {

/// Replaces passwords, tokens, keys and signatures by "***". It knows them by their names in `name=value`,
/// `name:value` and JSON (also JSON quoted inside JSON), so a secret without a name must not be logged at all.
std::string redact(std::string_view text);

} // namespace zr
