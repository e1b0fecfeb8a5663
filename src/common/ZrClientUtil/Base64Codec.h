#pragma once

#include <string>
#include <string_view>

/// Base64 (RFC 4648, 4) without line breaks, in pieces of any size. Every function appends to its output.
namespace zr {

struct Base64EncodeState {
    unsigned bits = 0;
    int bitCount = 0;
};

struct Base64DecodeState {
    unsigned bits = 0;
    int bitCount = 0;
    bool finished = false;
};

void Base64EncodeBlock(Base64EncodeState& state, std::string_view input, std::string& output);
/// Writes the last character and the padding.
void Base64EncodeEnd(Base64EncodeState& state, std::string& output);
std::string Base64EncodeAll(std::string_view input);

/// Stops for good at the first character outside the alphabet; false unless that is padding in its proper place.
bool Base64DecodeBlock(Base64DecodeState& state, std::string_view input, std::string& output);
bool Base64DecodeAll(std::string_view input, std::string& output);

} // namespace zr
