// Small ASCII helpers that do not depend on the locale.
#pragma once

#include <algorithm>
#include <string_view>

namespace ascii {

inline constexpr std::string_view kBlanks = " \t";
inline constexpr std::string_view kWhiteSpace = " \t\r\n";

template <typename Char>
constexpr Char toLower(Char c) {
    // Computed on the character value, so the result is the same in any locale and for 16-bit
    // units.
    return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

template <typename Char>
constexpr Char toUpper(Char c) {
    return c >= 'a' && c <= 'z' ? static_cast<Char>(c - 'a' + 'A') : c;
}

constexpr bool isAlnum(char c) {
    return (c >= '0' && c <= '9') || (toLower(c) >= 'a' && toLower(c) <= 'z');
}

template <typename Char>
constexpr bool equalNoCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
    // Texts of different lengths are never equal.
    return std::ranges::equal(a, b, {}, toLower<Char>, toLower<Char>);
}

constexpr std::string_view skip(std::string_view text, std::string_view characters) {
    // When every character is skipped the search gives npos, and the minimum turns it into an
    // empty view at the end of text.
    return text.substr(std::min(text.find_first_not_of(characters), text.size()));
}

constexpr std::string_view trim(std::string_view text, std::string_view characters = kWhiteSpace) {
    text = skip(text, characters);
    // If nothing is left the search gives npos, and adding 1 wraps it to 0, which yields an empty
    // view.
    return text.substr(0, text.find_last_not_of(characters) + 1);
}

} // namespace ascii
