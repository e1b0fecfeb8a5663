/*
 * Implements the pool's copying, formatting, escaping and conversion of text. Functions that
 * return a new string measure or build it first, take a block with one extra place for the
 * terminator, and return null when the pool gives none. The functions on a caller's buffer
 * allocate nothing from the pool and report through an int. Narrow and wide variants share the
 * templates at the top.
 */
#include "CStringPool.h"

#include "TextTools.h"
#include "UrlText.h"
#include "engine/common/CommonResult.h"
#include "engine/platform/PlatString.h"

#include <charconv>

namespace {

constexpr size_t kMaxFormatted = 2048;

template <typename Char>
size_t lengthOf(const Char* text) {
    return std::char_traits<Char>::length(text);
}

// Converts unit by unit and cuts to fit: "abc" with a capacity of 3 gives "ab" and the result 3.
// Going through signed char makes the byte E9 become FFE9, while narrowing 4E2D keeps only 2D.
template <typename From, typename To>
int convertUnits(const From* text, To* out, size_t capacity) {
    if (capacity == 0)
        return 1;
    const size_t length = std::min(lengthOf(text), capacity - 1);
    *std::transform(text, text + length, out, [](From c) { return static_cast<To>(static_cast<signed char>(c)); }) = 0;
    return static_cast<int>(length + 1);
}

// Writes the whole text or nothing. Three characters need a capacity of 4; an empty text also
// answers 0.
template <typename Char>
int deliver(const std::basic_string<Char>& text, Char* out, size_t capacity) {
    if (out && text.size() >= capacity)
        return 0;
    if (out)
        std::copy_n(text.c_str(), text.size() + 1, out);
    return static_cast<int>(text.size());
}

template <typename Char>
int changeCase(Char* text, Char (*change)(Char)) {
    if (!text)
        return kCommonBadArgument;
    std::transform(text, text + lengthOf(text), text, change);
    return kCommonOk;
}

} // namespace

// The view need not end in a terminator, so one is written here. An empty view still takes a
// block.
char* CStringPool::copy(std::string_view text) {
    char* block = AllocString(text.size());
    if (block)
        *std::ranges::copy(text, block).out = '\0';
    return block;
}

// The block has length + 1 bytes even when the text is shorter. With a null text CopyN refuses the
// null block, so its result needs no check.
char* CStringPool::DupN(const char* text, size_t length) {
    char* block = text ? AllocString(length) : nullptr;
    CopyN(block, text, length);
    return block;
}

char* CStringPool::DupUnquoted(const char* text) {
    if (!text || *text != '"')
        return Dup(text);
    const std::string_view inner(text + 1);
    // For a lone quote the size minus 1 wraps to the largest size_t, and substr cuts that to the
    // empty text.
    return copy(inner.substr(0, inner.size() - 1));
}

char16_t* CStringPool::DupWide(const char16_t* text) {
    char16_t* block = text ? AllocWide(lengthOf(text)) : nullptr;
    if (block)
        std::copy_n(text, lengthOf(text) + 1, block);
    return block;
}

char16_t* CStringPool::DupNarrowToWide(const char* text) {
    char16_t* block = text ? AllocWide(lengthOf(text)) : nullptr;
    // The capacity includes the terminator, so nothing is cut.
    if (block)
        WidenAnsi(text, block, lengthOf(text) + 1);
    return block;
}

char* CStringPool::DupWideToNarrow(const char16_t* text) {
    char* block = text ? AllocString(lengthOf(text)) : nullptr;
    if (block)
        NarrowWide(text, block, lengthOf(text) + 1);
    return block;
}

// The full text is built before it is cut, so long arguments cannot overrun a buffer. The cut
// counts bytes.
char* CStringPool::Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = PlatFormatV(format, arguments);
    va_end(arguments);
    return copy(text.substr(0, kMaxFormatted));
}

// The arguments are narrow; the formatted bytes are widened one by one, not decoded as UTF-8.
char16_t* CStringPool::FormatWide(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = PlatFormatV(format, arguments);
    va_end(arguments);
    return DupNarrowToWide(text.substr(0, kMaxFormatted).c_str());
}

char* CStringPool::Escape(const char* text, const char* kept) {
    return text && kept ? copy(urlEscape(text, kept)) : nullptr;
}

// "1Fz" gives 31. A "0x" prefix stops after the 0, and a number beyond 32 bits leaves 0.
uint32_t CStringPool::HexToUInt(const char* text) {
    uint32_t value = 0;
    std::from_chars(text, text + lengthOf(text), value, 16);
    return value;
}

int CStringPool::Trim(char* text) {
    if (!text)
        return kCommonBadArgument;
    const std::string_view inner = ascii::trim(text);
    // The trimmed part lies inside text, so the ranges can overlap.
    std::memmove(text, inner.data(), inner.size());
    text[inner.size()] = '\0';
    return kCommonOk;
}

bool CStringPool::IsAlnum(char c) {
    return ascii::isAlnum(c);
}

// When wanted and stop are the same character, it counts as found.
const char* CStringPool::FindCharBefore(const char* text, char wanted, char stop) {
    while (*text != '\0' && *text != wanted && *text != stop)
        ++text;
    return *text == wanted ? text : nullptr;
}

int CStringPool::CopyN(char* destination, const char* text, size_t length) {
    if (!destination || !text)
        return kCommonBadArgument;
    // A shorter text is padded with zeros up to length, so all length + 1 bytes are written.
    std::strncpy(destination, text, length);
    destination[length] = '\0';
    return kCommonOk;
}

int CStringPool::CopyWideToNarrowN(char* destination, const char16_t* text, size_t length) {
    if (!destination || !text)
        return kCommonBadArgument;
    NarrowWide(text, destination, length + 1);
    destination[length] = '\0';
    return kCommonOk;
}

int CStringPool::WidenAnsi(const char* text, char16_t* out, size_t capacity) {
    return convertUnits(text, out, capacity);
}

int CStringPool::NarrowWide(const char16_t* text, char* out, size_t capacity) {
    return convertUnits(text, out, capacity);
}

int CStringPool::Utf8ToWide(const char* text, char16_t* out, size_t capacity) {
    const std::wstring wide = PlatWiden(text);
    // An empty result from a non-empty text means the conversion failed. Units above FFFF would
    // not survive the narrowing below.
    if ((wide.empty() && *text != '\0') || std::ranges::any_of(wide, [](wchar_t c) { return c > UINT16_MAX; }))
        return -1;
    return deliver(std::u16string(wide.begin(), wide.end()), out, capacity);
}

int CStringPool::WideToUtf8(const char16_t* text, char* out, size_t capacity) {
    return deliver(PlatNarrow(std::wstring(text, text + lengthOf(text))), out, capacity);
}

int CStringPool::ToLowerAscii(char* text) {
    // Only A to Z change, so the bytes of multi-byte UTF-8 characters stay intact.
    return changeCase(text, ascii::toLower<char>);
}

int CStringPool::ToUpperAscii(char* text) {
    return changeCase(text, ascii::toUpper<char>);
}

int CStringPool::ToLowerWide(char16_t* text) {
    return changeCase(text, ascii::toLower<char16_t>);
}

int CStringPool::ToUpperWide(char16_t* text) {
    return changeCase(text, ascii::toUpper<char16_t>);
}
