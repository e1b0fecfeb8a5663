// The record framing of the transport's byte stream, of cloud recordings and of
// raw recording files: records back to back, each a 16-byte little-endian
// header and a body of the announced length. Header-only, so that its users
// need not link FlowRelay.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace TRB {

/// The first byte of a record. Outside bytes may hold any other value too.
enum class RecordType : std::uint8_t {
    AudioFrame = 1,
    VideoFrame = 2,
    AudioConfig = 3, ///< Body: u32 video FourCC, u32 audio FourCC, audio specific data.
    VideoConfig = 4, ///< Body: u32 video FourCC, u32 audio FourCC, parameter
                     ///< sets, optional fisheye block.
    FileIndex = 5,   ///< Recordings only.
    KeyFrameTable = 8,
    FaceInfo = 13,
    FocalZoom = 15,
    EndOfStream = 200,
    PlaybackNewData = 201, ///< The first record of the data requested by a seek.
    SegmentEnd = 204,      ///< The end of an SD-card segment.
};

struct StreamFrameHeader {
    static constexpr std::size_t kSize = 16;
    static constexpr std::uint8_t kKeyFrameFlag = 1;
    static constexpr std::uint8_t kStaticTagFlag = 3;   ///< On an empty video frame: the scene stands still.
    static constexpr std::size_t kConfigCodecsSize = 8; ///< The two FourCCs that open a configuration body.

    RecordType type{};
    std::uint8_t flag = 0;
    std::int16_t dwTimeSpan = 0;   ///< Duration in ms.
    std::uint32_t dwBodySize = 0;  ///< Bytes that follow the header.
    std::uint32_t dwTimeStart = 0; ///< In ms, on one clock for audio and video.
    std::uint32_t dwSeqNum = 0;

    /// Reads the header at the front of `bytes`; nothing when they are too few.
    /// Checks no field.
    static constexpr std::optional<StreamFrameHeader> parse(std::span<const std::uint8_t> bytes) {
        if (bytes.size() < kSize)
            return std::nullopt;
        const auto u32 = [bytes](std::size_t at) {
            return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
                   std::uint32_t(bytes[at + 3]) << 24;
        };
        return StreamFrameHeader{RecordType(bytes[0]), bytes[1], std::int16_t(u32(0) >> 16), u32(4), u32(8), u32(12)};
    }

    constexpr std::array<std::uint8_t, kSize> serialize() const {
        const std::uint32_t first =
            std::uint32_t(type) | std::uint32_t(flag) << 8 | std::uint32_t(std::uint16_t(dwTimeSpan)) << 16;
        const std::array words{first, dwBodySize, dwTimeStart, dwSeqNum};
        std::array<std::uint8_t, kSize> bytes{};
        for (std::size_t i = 0; i < kSize; ++i)
            bytes[i] = std::uint8_t(words[i / 4] >> (i % 4 * 8));
        return bytes;
    }

    /// Header and body together; wide enough for any announced length.
    constexpr std::uint64_t recordSize() const { return kSize + std::uint64_t{dwBodySize}; }

    constexpr bool isMedia() const { return type == RecordType::AudioFrame || type == RecordType::VideoFrame; }
    constexpr bool isConfig() const { return type == RecordType::AudioConfig || type == RecordType::VideoConfig; }
    constexpr bool isStaticTag() const {
        return type == RecordType::VideoFrame && flag == kStaticTagFlag && dwBodySize == 0;
    }
    constexpr bool isKeyFrame() const { return type == RecordType::VideoFrame && flag != 0 && !isStaticTag(); }

    // A video configuration record reuses the duration and the sequence number.
    constexpr std::uint8_t fisheyeBlockSize() const { return std::uint8_t(dwTimeSpan); }
    constexpr bool onlyKeyFrames() const { return std::uint16_t(dwTimeSpan) >> 8 == 1; }
    /// Quarter turns (0 to 3 are defined), when the record states a rotation.
    constexpr std::optional<unsigned> rotationIndex() const {
        return dwSeqNum >> 28 == 1 ? std::optional<unsigned>(dwSeqNum >> 24 & 0xF) : std::nullopt;
    }

    friend constexpr bool operator==(const StreamFrameHeader&, const StreamFrameHeader&) = default;
};

/// A whole record inside somebody else's buffer.
struct StreamRecord {
    StreamFrameHeader header;
    std::span<const std::uint8_t> body;

    /// The record at the front of `bytes`; nothing while it is incomplete.
    static constexpr std::optional<StreamRecord> parse(std::span<const std::uint8_t> bytes) {
        const auto header = StreamFrameHeader::parse(bytes);
        if (!header || bytes.size() < header->recordSize())
            return std::nullopt;
        return StreamRecord{*header, bytes.subspan(StreamFrameHeader::kSize, header->dwBodySize)};
    }

    constexpr std::size_t size() const { return StreamFrameHeader::kSize + body.size(); }
};

/// Appends one record to `out`. The header's body length is taken from `body`.
inline void appendRecord(std::vector<std::uint8_t>& out, StreamFrameHeader header,
                         std::span<const std::uint8_t> body = {}) {
    header.dwBodySize = std::uint32_t(body.size());
    const auto bytes = header.serialize();
    out.insert(out.end(), bytes.begin(), bytes.end());
    out.insert(out.end(), body.begin(), body.end());
}

} // namespace TRB
