#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

std::string_view trimmed(std::string_view text);
/// ASCII only, whatever the locale.
std::string toLower(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
std::string replaceAll(std::string text, std::string_view from, std::string_view to);
/// Keeps empty fields. The views point into `text`.
std::vector<std::string_view> split(std::string_view text, char separator);

/// Escapes all but the unreserved characters of RFC 3986, 2.3.
std::string percentEncode(std::string_view text);

/// The longest prefix of at most `maxBytes` that does not end inside a UTF-8 sequence.
std::string_view utf8Prefix(std::string_view text, std::size_t maxBytes);

/// The number that the whole text spells, if it fits.
template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? std::optional(value) : std::nullopt;
}

} // namespace zr
