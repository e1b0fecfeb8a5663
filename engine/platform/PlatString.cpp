/*
 * Formats text and converts between UTF-8 and wide strings. The two functions with a code page
 * share one path: sourceText settles how much input counts, PlatWiden or PlatNarrow converts it,
 * and deliver reports the length or copies the result.
 */
#include "PlatString.h"

#include <algorithm>
#include <codecvt>
#include <cstdio>
#include <locale>

namespace {

using Utf8Converter = std::wstring_convert<std::codecvt_utf8<wchar_t>>;

int sign(int value) {
    return (value > 0) - (value < 0);
}

template <typename Char>
std::basic_string_view<Char> sourceText(const Char* source, int length) {
    // A negative length means text up to its terminator, which is converted and counted too: "abc"
    // with -1 gives 4 characters.
    return {source, length < 0 ? std::char_traits<Char>::length(source) + 1 : static_cast<size_t>(length)};
}

template <typename Char>
int deliver(int codePage, const std::basic_string<Char>& text, Char* destination, int capacity) {
    const int length = static_cast<int>(text.size());
    // Capacity 0 only asks for the length. Text is never cut short: 4 characters for a capacity of
    // 3 give 0, and nothing is written.
    if ((codePage != 0 && codePage != 1) || (capacity != 0 && capacity < length))
        return 0;
    if (capacity != 0)
        std::ranges::copy(text, destination);
    return length;
}

} // namespace

int PlatStrCmp(const char* a, const char* b) {
    return sign(std::strcmp(a, b));
}

int PlatWcsCmp(const wchar_t* a, const wchar_t* b) {
    return sign(std::wcscmp(a, b));
}

int PlatSprintf(char* buffer, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsprintf(buffer, format, arguments);
    va_end(arguments);
    return length;
}

int PlatSwprintf(wchar_t* buffer, const wchar_t* format, ...) {
    // The limit includes the terminator, and longer text gives a negative result. It is not taken
    // from the buffer, which the caller must make large enough.
    constexpr size_t kLimit = 2048;
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vswprintf(buffer, kLimit, format, arguments);
    va_end(arguments);
    return length;
}

std::string PlatFormatV(const char* format, va_list arguments) {
    va_list measured;
    // Measuring uses up an argument list, so it works on a copy and leaves the original for the
    // real formatting.
    va_copy(measured, arguments);
    std::string text(std::max(0, std::vsnprintf(nullptr, 0, format, measured)), '\0');
    va_end(measured);
    // "%d ms" with 42 measures 5, so the limit is 6, and the terminator lands on the one that the
    // string already has.
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

std::wstring PlatWiden(std::string_view text) {
    // For malformed input the converter returns the error string given here instead of throwing
    // std::range_error.
    return Utf8Converter("", L"").from_bytes(text.data(), text.data() + text.size());
}

std::string PlatNarrow(std::wstring_view text) {
    return Utf8Converter("", L"").to_bytes(text.data(), text.data() + text.size());
}

std::string PlatNarrow(const wchar_t* text) {
    return text ? PlatNarrow(std::wstring_view(text)) : std::string();
}

int PlatStrToWide(int codePage, const char* source, int length, wchar_t* destination, int capacity) {
    return source ? deliver(codePage, PlatWiden(sourceText(source, length)), destination, capacity) : 0;
}

int PlatWideToStr(int codePage, const wchar_t* source, int length, char* destination, int capacity) {
    return source ? deliver(codePage, PlatNarrow(sourceText(source, length)), destination, capacity) : 0;
}
