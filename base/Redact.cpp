/*
 * Scans a log text once from left to right for words, and masks the value that follows a word when
 * the word names a secret. `redact` copies in stretches: `copied` marks how far the text has gone
 * into the result, so whatever lies outside the masked values stays byte for byte. A value under a
 * harmless name is scanned in its turn, which is how names in JSON quoted inside JSON are reached.
 */
#include "Redact.h"

#include "Text.h"

#include <algorithm>
#include <array>

namespace zr {
namespace {

using namespace std::string_view_literals;

constexpr std::array kSecretFragments{"password"sv, "pass_word"sv, "passwd"sv,    "pwd"sv,        "token"sv,
                                      "secret"sv,   "secert"sv,    "signature"sv, "credential"sv, "authorization"sv};
// These match only as the whole name: as a fragment, "sig" would also mask the value of "signal".
constexpr std::array kSecretNames{"sig"sv, "sign"sv, "iv"sv, "key1"sv, "key2"sv, "key3"sv, "jsonobject"sv};

bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool namesSecret(std::string_view word) {
    const std::string name = toLower(word);
    return name.ends_with("key") || std::ranges::count(kSecretNames, name) > 0 ||
           std::ranges::any_of(kSecretFragments, [&](auto fragment) { return name.find(fragment) != name.npos; });
}

std::size_t skip(std::string_view text, std::size_t at, std::string_view characters) {
    return std::min(text.find_first_not_of(characters, at), text.size());
}

/// A string ends at the next quote that is escaped exactly as deeply as the one that opened it.
std::size_t endOfQuoted(std::string_view text, std::size_t begin, std::size_t escapes) {
    for (std::size_t quote = text.find('"', begin); quote != text.npos; quote = text.find('"', quote + 1)) {
        const std::size_t backslashes = quote - text.find_last_not_of('\\', quote - 1) - 1;
        // The modulus is the length of one backslash of the content as written at this depth. In a
        // string opened by \" (escapes 1), a quote after one backslash closes it, since 1 % 4 ==
        // 1, and one after three is content, since 3 % 4 == 3.
        if (backslashes % (2 * escapes + 2) == escapes)
            return quote - escapes;
    }
    return text.size();
}

struct Range {
    std::size_t begin;
    std::size_t end;
};

/// The value given to the name that ends at `at`; empty when none follows.
Range valueAfter(std::string_view text, std::size_t at) {
    const std::size_t separator = skip(text, at, "\\\" ");
    // A double colon is a scope, as in "ShareToken::Get", and not a name with a value.
    if (separator == text.size() || (text[separator] != '=' && text[separator] != ':') ||
        text.substr(separator).starts_with("::"))
        return {at, at};
    const std::size_t begin = skip(text, separator + 1, " ");
    const std::size_t quote = skip(text, begin, "\\");
    if (quote < text.size() && text[quote] == '"')
        return {quote + 1, endOfQuoted(text, quote + 1, quote - begin)};
    return {begin, std::min(text.find_first_of("&;,|\"} \r\n", begin), text.size())};
}

} // namespace

std::string redact(std::string_view text) {
    std::string result;
    std::size_t copied = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::size_t word = at;
        while (at < text.size() && isNameCharacter(text[at]))
            ++at;
        if (at == word)
            continue;
        const Range value = valueAfter(text, at);
        if (value.begin < value.end && namesSecret(text.substr(word, at - word))) {
            result.append(text.substr(copied, value.begin - copied)).append("***");
            // The loop then steps over the delimiter or quote at `value.end`, which the next
            // copied stretch brings along.
            copied = at = value.end;
        }
    }
    return result.append(text.substr(copied));
}

} // namespace zr
