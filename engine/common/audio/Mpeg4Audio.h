// The tables and headers of MPEG-4 audio (ISO/IEC 14496-3) that encoders, decoders and containers share.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace mpeg4audio {

/// By samplingFrequencyIndex (1.6.3.4).
inline constexpr std::array<uint32_t, 13> kSampleRates{96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                                       22050, 16000, 12000, 11025, 8000,  7350};
/// By channelConfiguration (1.6.3.5).
inline constexpr std::array<uint32_t, 8> kChannelCounts{0, 1, 2, 3, 4, 5, 6, 8};

inline constexpr uint32_t kObjectTypeMain = 1;
inline constexpr uint32_t kObjectTypeLc = 2;
/// Samples per channel in an AAC frame.
inline constexpr size_t kFrameLength = 1024;
/// Without the optional CRC.
inline constexpr size_t kAdtsHeaderBytes = 7;

/// 0 for a reserved index.
constexpr uint32_t sampleRateOf(uint32_t index) {
    return index < kSampleRates.size() ? kSampleRates[index] : 0;
}

constexpr std::optional<uint32_t> sampleRateIndexOf(uint32_t rate) {
    const auto entry = std::ranges::find(kSampleRates, rate);
    return entry == kSampleRates.end() ? std::nullopt : std::optional<uint32_t>(entry - kSampleRates.begin());
}

/// True when the bytes begin with the ADTS syncword and layer 0.
constexpr bool startsWithAdts(std::span<const uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xF6) == 0xF0;
}

/// The ADTS header (1.A.2.2) of one AAC block: MPEG-4, no CRC, variable bit rate.
constexpr std::array<uint8_t, kAdtsHeaderBytes> adtsHeader(uint32_t rateIndex, uint32_t channelConfiguration,
                                                           size_t blockBytes, uint32_t objectType = kObjectTypeLc) {
    const size_t length = kAdtsHeaderBytes + blockBytes;
    return {0xFF,
            0xF1,
            static_cast<uint8_t>((objectType - 1) << 6 | rateIndex << 2 | channelConfiguration >> 2),
            static_cast<uint8_t>(channelConfiguration << 6 | length >> 11),
            static_cast<uint8_t>(length >> 3),
            static_cast<uint8_t>(length << 5 | 0x1F),
            0xFC};
}

} // namespace mpeg4audio
