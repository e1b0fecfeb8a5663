// NAL units in an H.264 or H.265 byte stream (Annex B of both standards).
// Nothing is copied.
#pragma once

#include "BitReader.h"

#include <optional>

namespace bitstream {

namespace h264 {
enum NalType { kSlice = 1, kIdrSlice = 5, kSei = 6, kSps = 7, kPps = 8, kSubsetSps = 15 };
constexpr int nalType(uint8_t header) {
    return header & 0x1F;
}
constexpr bool isReference(uint8_t header) {
    return (header & 0x60) != 0;
}
} // namespace h264

namespace h265 {
enum NalType {
    kRaslN = 8,
    kRaslR = 9,
    kFirstIrap = 16,
    kIdrWRadl = 19,
    kIdrNLp = 20,
    kCra = 21,
    kLastIrap = 23,
    kVps = 32,
    kSps,
    kPps
};
constexpr int nalType(uint8_t firstHeaderByte) {
    return (firstHeaderByte >> 1) & 0x3F;
}
} // namespace h265

inline constexpr size_t kShortStartCodeSize = 3;

/// The offset of the first 00 00 01 at or after `from`.
std::optional<size_t> findStartCode(Bytes stream, size_t from = 0);

/// The stream from the header of the first unit whose first byte satisfies
/// `wanted`; empty when there is none. It does not look for the end of that
/// unit, which makes it cheap on a large picture.
template <typename Predicate>
Bytes seekNal(Bytes stream, Predicate wanted) {
    while (const auto start = findStartCode(stream)) {
        stream = stream.subspan(*start + kShortStartCodeSize);
        if (!stream.empty() && wanted(stream.front()))
            return stream;
    }
    return {};
}

struct NalUnit {
    Bytes bytes;                ///< header and payload, never empty
    size_t startCodeOffset = 0; ///< where its start code begins in the stream
    size_t startCodeSize = 0;   ///< 3 or 4
};

/// Yields the units of a stream in order: `while (const auto nal =
/// reader.next())`.
class NalReader {
public:
    explicit NalReader(Bytes stream) : m_stream(stream), m_nextStart(findStartCode(stream)) {}
    std::optional<NalUnit> next();

private:
    Bytes m_stream;
    std::optional<size_t> m_nextStart;
};

} // namespace bitstream
