// The operations of CStringPool on the header lines of text protocols.
#include "CStringPool.h"
#include "TextTools.h"
#include "engine/common/CommonResult.h"

#include <cstring>

namespace {

// The comma is included because the quoted form leaves next in front of the comma after its value.
constexpr std::string_view kSeparators = " \t,";

/// 2 for CR LF, 1 for a lone CR or LF, else 0.
size_t lineEndSize(std::string_view text) {
    return text.starts_with("\r\n") ? 2 : text.starts_with('\r') || text.starts_with('\n') ? 1 : 0;
}

bool startsWithBlank(std::string_view text) {
    return text.starts_with(' ') || text.starts_with('\t');
}

bool startsWithEmptyLine(std::string_view text) {
    return text.starts_with("\r\n\r\n") || text.starts_with("\n\n") || text.starts_with("\r\r");
}

// Nothing was taken, yet this is success: the caller can try another name at the stored position.
int takeNothing(const char* at, const char** next) {
    *next = at;
    return kCommonOk;
}

} // namespace

// An empty line succeeds with a null line, so a null line together with kTextNoMemory is what
// marks a failed copy. Without a line end neither output is written.
int CStringPool::GetLine(const char* text, char** line, const char** next) {
    const char* end = text ? std::strpbrk(text, "\r\n") : nullptr;
    if (!end)
        return kCommonBadArgument;
    *line = end == text ? nullptr : copy({text, end});
    *next = end + lineEndSize(end);
    return end == text || *line ? kCommonOk : kTextNoMemory;
}

int CStringPool::GetHeaderLineLength(const char* text, size_t* length) {
    const char* end = std::strpbrk(text, "\r\n");
    // A following blank means the line goes on, so its full length is not known from this end
    // alone.
    if (!end || startsWithBlank(end + lineEndSize(end)))
        return kTextMalformed;
    *length = end + lineEndSize(end) - text;
    return kCommonOk;
}

// Output never gets ahead of input, since a fold shrinks to one space; this is what allows both
// pointers to be the same.
int CStringPool::UnfoldHeader(char* destination, const char* source) {
    constexpr size_t kLookAhead = 4;
    if (!destination || !source)
        return kCommonBadArgument;
    std::string_view rest = source;
    // Four characters are the longest pattern looked for, CR LF CR LF. A shorter remainder is
    // copied unchanged.
    while (rest.size() >= kLookAhead && !startsWithEmptyLine(rest)) {
        const size_t lineEnd = lineEndSize(rest);
        const bool folded = lineEnd > 0 && startsWithBlank(rest.substr(lineEnd));
        const char c = folded ? ' ' : rest.front();
        rest = folded ? ascii::skip(rest.substr(lineEnd), ascii::kBlanks) : rest.substr(1);
        *destination++ = c;
    }
    // Copies the rest with its terminator; the ranges overlap when working in place.
    std::memmove(destination, rest.data(), rest.size() + 1);
    return kCommonOk;
}

const char* CStringPool::FindUnescapedQuote(const char* text) {
    for (bool escaped = false; *text != '\0'; ++text) {
        if (*text == '"' && !escaped)
            return text;
        // A backslash that is itself escaped does not escape the next character, so in \\" the
        // quote counts.
        escaped = *text == '\\' && !escaped;
    }
    return nullptr;
}

int CStringPool::GetQuotedParam(const char* name, const char* text, char** value, const char** next) {
    if (!name || !text)
        return kCommonBadArgument;
    if (*value)
        return takeNothing(text, next);
    const std::string_view rest = ascii::skip(text, kSeparators);
    // Checked before the name, so a remainder no longer than the name is malformed even if it
    // starts with another name.
    if (rest.size() <= std::strlen(name))
        return kTextMalformed;
    if (!rest.starts_with(name))
        return takeNothing(rest.data(), next);
    const size_t equals = rest.find('=');
    if (equals == rest.npos)
        return kTextMalformed;
    // The whole name must match: "real" passes the prefix test on "realm=" but stops here.
    if (ascii::trim(rest.substr(0, equals), ascii::kBlanks) != name)
        return takeNothing(rest.data(), next);

    // The view runs to the end of text, so its data is still terminated as the search requires.
    const char* opening = FindUnescapedQuote(rest.data());
    const char* closing = opening ? FindUnescapedQuote(opening + 1) : nullptr;
    return closing ? takeParam({opening + 1, closing}, closing + 1, value, next) : kTextMalformed;
}

int CStringPool::GetParam(const char* name, const char* text, char** value, const char** next) {
    constexpr size_t kShortestList = 6;
    if (!name || !text)
        return kCommonBadArgument;
    if (*value)
        return takeNothing(text, next);
    const char* equals = std::strchr(text, '=');
    if (!equals)
        return kTextMalformed;
    // A list under six characters is treated as finished: next becomes null and value stays as it
    // was.
    if (std::strlen(text) < kShortestList)
        return takeNothing(nullptr, next);
    if (const std::string_view rest = ascii::skip(text, kSeparators); !rest.starts_with(name))
        return takeNothing(rest.data(), next);

    const std::string_view found(equals + 1, std::strcspn(equals + 1, ","));
    if (found.empty())
        return kTextMalformed;
    // Stands on the comma or on the terminator; only a comma is stepped over.
    const char* end = found.data() + found.size();
    return takeParam(ascii::trim(found), *end == ',' ? end + 1 : end, value, next);
}

// Finishes both parameter forms. An empty value is stored as null with success, and next becomes
// null when only white space is left.
int CStringPool::takeParam(std::string_view found, std::string_view rest, char** value, const char** next) {
    *value = found.empty() ? nullptr : copy(found);
    rest = ascii::skip(rest, ascii::kWhiteSpace);
    *next = rest.empty() ? nullptr : rest.data();
    return found.empty() || *value ? kCommonOk : kTextNoMemory;
}
