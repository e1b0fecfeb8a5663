// ITU-T G.711: one byte for each 16-bit sample, by either law.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

namespace g711 {

// A code is a sign bit, a segment of three bits and a step of four; it travels with some bits inverted.
inline constexpr int kSignBit = 0x80;
inline constexpr int kALawInversion = 0x55;
inline constexpr int kMuLawInversion = 0xFF;
inline constexpr int kMuLawBias = 0x84;

constexpr int16_t expandALaw(uint8_t code) {
    const int plain = code ^ kALawInversion;
    const int segment = (plain >> 4) & 7;
    const int middleOfStep = (plain & 0x0F) * 16 + 8;
    const int magnitude = segment == 0 ? middleOfStep : (middleOfStep + 0x100) << (segment - 1);
    return static_cast<int16_t>(plain & kSignBit ? magnitude : -magnitude);
}

constexpr int16_t expandMuLaw(uint8_t code) {
    const int plain = code ^ kMuLawInversion;
    const int magnitude = (((plain & 0x0F) * 8 + kMuLawBias) << ((plain >> 4) & 7)) - kMuLawBias;
    return static_cast<int16_t>(plain & kSignBit ? -magnitude : magnitude);
}

/// Segment and step of a magnitude of at least 128.
constexpr int quantize(int magnitude) {
    const auto limited = static_cast<unsigned>(std::min(magnitude, INT16_MAX));
    const int segment = static_cast<int>(std::bit_width(limited)) - 8;
    return static_cast<int>(segment << 4 | ((limited >> (segment + 3)) & 0x0F));
}

constexpr uint8_t compressALaw(int16_t sample) {
    const int magnitude = sample < 0 ? -sample : sample;
    const int code = magnitude < 0x100 ? magnitude >> 4 : quantize(magnitude);
    return static_cast<uint8_t>((sample < 0 ? code : code | kSignBit) ^ kALawInversion);
}

constexpr uint8_t compressMuLaw(int16_t sample) {
    const int code = quantize((sample < 0 ? -sample : sample) + kMuLawBias);
    return static_cast<uint8_t>((sample < 0 ? code | kSignBit : code) ^ kMuLawInversion);
}

} // namespace g711
