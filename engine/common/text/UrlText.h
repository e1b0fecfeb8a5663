#pragma once

#include <string>
#include <string_view>

/// Percent-encodes every byte but ASCII letters, digits and those in `kept`.
std::string urlEscape(std::string_view text, std::string_view kept);

/// Decodes each % with two hexadecimal digits; a malformed escape and "+" stay
/// as they are.
std::string urlUnescape(std::string_view text);
/// The same in place. Returns `text`, which may be null.
char* UrlUnescapeInPlace(char* text);
