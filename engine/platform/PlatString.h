// The C library's string functions under the engine's names. Narrow text is UTF-8, whatever the locale.
#pragma once

#include <strings.h>

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>

inline char* PlatStrCat(char* to, const char* from) {
    return std::strcat(to, from);
}
inline char* PlatStrCpy(char* to, const char* from) {
    return std::strcpy(to, from);
}
inline char* PlatStrNCpy(char* to, const char* from, size_t count) {
    return std::strncpy(to, from, count);
}
inline const char* PlatStrChr(const char* text, int c) {
    return std::strchr(text, c);
}
inline const char* PlatStrRChr(const char* text, int c) {
    return std::strrchr(text, c);
}
inline const char* PlatStrStr(const char* text, const char* part) {
    return std::strstr(text, part);
}
inline int PlatStrNCmp(const char* a, const char* b, size_t count) {
    return std::strncmp(a, b, count);
}
inline int PlatStrICmp(const char* a, const char* b) {
    return strcasecmp(a, b);
}
inline int PlatStrNICmp(const char* a, const char* b, size_t count) {
    return strncasecmp(a, b, count);
}
inline size_t PlatStrLen(const char* text) {
    return std::strlen(text);
}
/// Free the copy with PlatMemFree and a null context.
inline char* PlatStrDup(const char* text) {
    return text ? strdup(text) : nullptr;
}
inline uint32_t PlatStrToUL(const char* text, char** end, int base) {
    return std::strtoul(text, end, base);
}
inline int64_t PlatAtoi64(const char* text) {
    return std::strtoll(text, nullptr, 10);
}
inline int32_t PlatAtoi(const char* text) {
    return static_cast<int32_t>(PlatAtoi64(text));
}
inline int32_t PlatAtol(const char* text) {
    return PlatAtoi(text);
}

inline wchar_t* PlatWcsCat(wchar_t* to, const wchar_t* from) {
    return std::wcscat(to, from);
}
inline wchar_t* PlatWcsCpy(wchar_t* to, const wchar_t* from) {
    return std::wcscpy(to, from);
}
inline wchar_t* PlatWcsNCpy(wchar_t* to, const wchar_t* from, size_t count) {
    return std::wcsncpy(to, from, count);
}
inline const wchar_t* PlatWcsChr(const wchar_t* text, wchar_t c) {
    return std::wcschr(text, c);
}
inline const wchar_t* PlatWcsRChr(const wchar_t* text, wchar_t c) {
    return std::wcsrchr(text, c);
}
inline const wchar_t* PlatWcsStr(const wchar_t* text, const wchar_t* part) {
    return std::wcsstr(text, part);
}
inline int PlatWcsNCmp(const wchar_t* a, const wchar_t* b, size_t count) {
    return std::wcsncmp(a, b, count);
}
inline int PlatWcsICmp(const wchar_t* a, const wchar_t* b) {
    return wcscasecmp(a, b);
}
inline int PlatWcsNICmp(const wchar_t* a, const wchar_t* b, size_t count) {
    return wcsncasecmp(a, b, count);
}
inline size_t PlatWcsLen(const wchar_t* text) {
    return std::wcslen(text);
}
inline uint32_t PlatWcsToUL(const wchar_t* text, wchar_t** end, int base) {
    return std::wcstoul(text, end, base);
}
inline int64_t PlatWtoi64(const wchar_t* text) {
    return std::wcstoll(text, nullptr, 10);
}
inline int32_t PlatWtoi(const wchar_t* text) {
    return static_cast<int32_t>(PlatWtoi64(text));
}
inline int32_t PlatWtol(const wchar_t* text) {
    return PlatWtoi(text);
}

/// Exactly -1, 0 or 1.
int PlatStrCmp(const char* a, const char* b);
int PlatWcsCmp(const wchar_t* a, const wchar_t* b);

/// Characters written, or -1. The caller sizes the buffer; the wide form writes at most 2048 characters.
[[gnu::format(printf, 2, 3)]] int PlatSprintf(char* buffer, const char* format, ...);
int PlatSwprintf(wchar_t* buffer, const wchar_t* format, ...);
[[gnu::format(printf, 1, 0)]] std::string PlatFormatV(const char* format, va_list arguments);

/// Text that cannot be converted gives an empty result, and so does null.
std::wstring PlatWiden(std::string_view text);
std::string PlatNarrow(std::wstring_view text);
std::string PlatNarrow(const wchar_t* text);

/// Return the characters written, or those needed when `capacity` is 0; 0 when they do not fit or `codePage` is
/// neither 0 nor 1. A `length` of -1 takes the text up to and with its terminator.
int PlatStrToWide(int codePage, const char* source, int length, wchar_t* destination, int capacity);
int PlatWideToStr(int codePage, const wchar_t* source, int length, char* destination, int capacity);
