/*
 * Turns bytes into base64 and back through a small bit buffer in the caller's state. Bits that do
 * not yet fill a digit or a byte wait there, so input can be cut anywhere between calls. Encoding
 * needs Base64EncodeEnd after the last block; decoding has no closing step.
 */
#include "Base64Codec.h"

#include <cstdint>

namespace zr {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kDigitBits = 6;
constexpr unsigned kDigitMask = 0x3F;

} // namespace

void Base64EncodeBlock(Base64EncodeState& state, std::string_view input, std::string& output) {
    for (const std::uint8_t byte : input) {
        state.bits = state.bits << 8 | byte;
        // After each byte 0, 2 or 4 bits are left waiting. Used bits stay above them in the
        // buffer, and the mask hides them.
        for (state.bitCount += 8; state.bitCount >= kDigitBits; state.bitCount -= kDigitBits)
            output += kAlphabet[state.bits >> (state.bitCount - kDigitBits) & kDigitMask];
    }
}

void Base64EncodeEnd(Base64EncodeState& state, std::string& output) {
    if (state.bitCount > 0) {
        // One last byte leaves 2 bits, so 4 are missing and two '=' follow: "A" gives "QQ==". Two
        // last bytes leave 4, so one '=' follows.
        const int missingBits = kDigitBits - state.bitCount;
        output += kAlphabet[state.bits << missingBits & kDigitMask];
        output.append(missingBits / 2, '=');
    }
    state = {};
}

std::string Base64EncodeAll(std::string_view input) {
    Base64EncodeState state;
    std::string output;
    Base64EncodeBlock(state, input, output);
    Base64EncodeEnd(state, output);
    return output;
}

bool Base64DecodeBlock(Base64DecodeState& state, std::string_view input, std::string& output) {
    if (state.finished)
        return false;
    for (const char character : input) {
        const std::size_t digit = kAlphabet.find(character);
        if (digit == kAlphabet.npos) {
            state.finished = true;
            // Padding may follow the second digit of a group, which leaves 4 bits, or the third, which leaves 2.
            return character == '=' && (state.bitCount == 4 || state.bitCount == 2);
        }
        state.bits = state.bits << kDigitBits | unsigned(digit);
        state.bitCount += kDigitBits;
        if (state.bitCount >= 8) {
            state.bitCount -= 8;
            // The cast keeps the low 8 bits and so drops the digits already used.
            output += char(state.bits >> state.bitCount);
        }
    }
    return true;
}

bool Base64DecodeAll(std::string_view input, std::string& output) {
    Base64DecodeState state;
    return Base64DecodeBlock(state, input, output);
}

} // namespace zr
