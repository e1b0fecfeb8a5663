#pragma once

#include "engine/common/buffers/CMemPool.h"

#include <string_view>

/// Text operations whose results are blocks of this pool, given back with Free. A null input gives a null result.
/// Wide text is 16-bit units. The int results are those of CommonResult.h.
class CStringPool : public CMemPool {
public:
    // ---- Pool strings ----

    /// Room for `length` characters and the terminator.
    char* AllocString(size_t length) { return static_cast<char*>(Alloc(length + 1)); }
    char16_t* AllocWide(size_t length) { return static_cast<char16_t*>(Alloc((length + 1) * sizeof(char16_t))); }

    char* Dup(const char* text) { return text ? copy(text) : nullptr; }
    char* DupN(const char* text, size_t length);
    /// Drops the first and last character of a text that starts with a double quote.
    char* DupUnquoted(const char* text);
    char16_t* DupWide(const char16_t* text);
    char16_t* DupNarrowToWide(const char* text);
    char* DupWideToNarrow(const char16_t* text);

    /// At most 2048 characters.
    [[gnu::format(printf, 2, 3)]] char* Format(const char* format, ...);
    [[gnu::format(printf, 2, 3)]] char16_t* FormatWide(const char* format, ...);

    // ---- URLs ----

    char* Escape(const char* text, const char* kept);
    char* EscapeUrl(const char* text) { return Escape(text, "-_.!~*'()[]/?:+$"); }
    char* EscapeUrlParam(const char* text) { return Escape(text, "-_.!~*'()&=+$,"); }
    char* EscapeUrlPath(const char* text) { return Escape(text, "-_.!~*'()[]/:&+$"); }
    char* EscapeUrlQuery(const char* text) { return Escape(text, "-_.!~*'()&=+$,;?/"); }
    /// The value of the leading hexadecimal digits.
    static uint32_t HexToUInt(const char* text);

    // ---- Header lines of text protocols ----

    /// The first line (null when it is empty) and the position behind its end. 2 when it has no end.
    int GetLine(const char* text, char** line, const char** next);
    /// The first line's length with its end. 3 when it has none, or is continued on the next line.
    static int GetHeaderLineLength(const char* text, size_t* length);
    /// Joins continued lines by one space, up to the first empty line. May work in place.
    static int UnfoldHeader(char* destination, const char* source);
    static const char* FindUnescapedQuote(const char* text);

    /// Take `name="value"` or `name=value` from the front of a comma-separated list and set `next` behind it (null
    /// at the end). With another name in front, or `value` set already, they take nothing. 3 for bad syntax.
    int GetQuotedParam(const char* name, const char* text, char** value, const char** next);
    int GetParam(const char* name, const char* text, char** value, const char** next);

    // ---- The caller's own buffers ----

    static int Trim(char* text);
    static bool IsAlnum(char c);
    /// The first `wanted`, unless a `stop` comes before it.
    static const char* FindCharBefore(const char* text, char wanted, char stop);
    /// The destination has room for `length` characters and the terminator.
    static int CopyN(char* destination, const char* text, size_t length);
    static int CopyWideToNarrowN(char* destination, const char16_t* text, size_t length);

    /// Unit for byte, sign-extended, and back. Cut to fit; they return the units written with the terminator.
    static int WidenAnsi(const char* text, char16_t* out, size_t capacity);
    static int NarrowWide(const char16_t* text, char* out, size_t capacity);

    /// The basic multilingual plane only. They return the length, 0 when it does not fit, or -1 for bad UTF-8;
    /// with a null output they only count.
    static int Utf8ToWide(const char* text, char16_t* out, size_t capacity);
    static int WideToUtf8(const char16_t* text, char* out, size_t capacity);

    static int ToLowerAscii(char* text);
    static int ToUpperAscii(char* text);
    static int ToLowerWide(char16_t* text);
    static int ToUpperWide(char16_t* text);

private:
    char* copy(std::string_view text);
    int takeParam(std::string_view found, std::string_view rest, char** value, const char** next);
};
