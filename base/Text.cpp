/*
 * Text helpers without state that work on bytes and give only ASCII letters a case, so the bytes
 * of other UTF-8 characters keep their value when a text is lowered. The functions that return
 * views point into their argument, which the caller must keep alive.
 */
#include "Text.h"

#include <algorithm>

namespace zr {
namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool isUnreserved(char c) {
    return (lower(c) >= 'a' && lower(c) <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
           c == '~';
}

} // namespace

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlanks);
    return first == text.npos ? std::string_view() : text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string toLower(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), lower);
    return result;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, {}, lower, lower);
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    // An empty `from` is found at each position, so the loop would not end.
    if (from.empty())
        return text;
    // The search goes on behind the inserted text, so replacing "a" by "aa" ends.
    for (std::size_t at = text.find(from); at != text.npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    for (std::size_t end = text.find(separator); end != text.npos; end = text.find(separator)) {
        fields.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    // The rest after the last separator is a field too, so "a," gives "a" and "", and an empty
    // text gives one empty field.
    fields.push_back(text);
    return fields;
}

std::string percentEncode(std::string_view text) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string result;
    // Unsigned, so that the shift of a byte such as 0xE4 gives 14 and not a negative index.
    for (const unsigned char byte : text) {
        if (isUnreserved(char(byte)))
            result += char(byte);
        else
            result += {'%', kDigits[byte >> 4], kDigits[byte & 0xF]};
    }
    return result;
}

std::string_view utf8Prefix(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text;
    const auto continues = [](char byte) { return (byte & 0xC0) == 0x80; };
    // text[maxBytes] is the first byte left out: when it continues a character, the cut moves back
    // to the lead byte of that character, which goes too.
    while (maxBytes > 0 && continues(text[maxBytes]))
        --maxBytes;
    return text.substr(0, maxBytes);
}

} // namespace zr
