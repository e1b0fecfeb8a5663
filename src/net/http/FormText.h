#pragma once

#include <string>
#include <string_view>

namespace zr {

/// Escapes every byte but the unreserved characters of RFC 3986, 2.3.
std::string percentEncode(std::string_view text);

/// For text that should already be percent-encoded: keeps its escapes and
/// escapes whatever else is unsafe.
std::string completePercentEncoding(std::string_view text);

} // namespace zr
