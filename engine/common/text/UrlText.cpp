/*
 * Percent-encodes and decodes byte by byte into a new string, which the in-place form then copies
 * back over its input.
 */
#include "UrlText.h"

#include "TextTools.h"

#include <charconv>
#include <cstdio>
#include <cstring>

std::string urlEscape(std::string_view text, std::string_view kept) {
    std::string escaped;
    for (const char c : text) {
        // Bytes of 128 and above are negative where char is signed and are escaped without a look
        // at the kept set.
        if (ascii::isAlnum(c) || (c > 0 && kept.find(c) != kept.npos)) {
            escaped += c;
        } else {
            char code[sizeof "%FF"];
            // Without the cast a negative char would print as FFFFFFC3 instead of C3.
            std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
            escaped += code;
        }
    }
    return escaped;
}

std::string urlUnescape(std::string_view text) {
    constexpr size_t kEscapeSize = 3;
    std::string plain;
    while (!text.empty()) {
        unsigned char byte = 0;
        // Both digits must be consumed: "%4z" stops after one, and "%-1" at the sign.
        const bool isEscape =
            text.front() == '%' && text.size() >= kEscapeSize &&
            std::from_chars(&text[1], text.data() + kEscapeSize, byte, 16).ptr == text.data() + kEscapeSize;
        plain += isEscape ? static_cast<char>(byte) : text.front();
        text.remove_prefix(isEscape ? kEscapeSize : 1);
    }
    return plain;
}

char* UrlUnescapeInPlace(char* text) {
    // Decoding never lengthens a text, so the result fits where the input was.
    return text ? std::strcpy(text, urlUnescape(text).c_str()) : nullptr;
}
