/*
 * Decodes the quantized spectrum band by band: each band's codebook yields tuples of two or four
 * values, signs follow the codeword where the book holds magnitudes, and escapes replace the
 * marker value in codebook 11.
 */
#include "SpectralData.h"

#include "Codebook.h"

#include <bit>

namespace aac {
namespace {

constexpr int kEscapeMarker = 16;
constexpr unsigned kMaxEscapePrefix = 8;

/// Replaces the marker by the magnitude that follows it in the stream (4.6.3.3).
bool resolveEscape(BitReader& reader, int16_t& value) {
    if (std::abs(value) != kEscapeMarker)
        return true;
    // The ones before the first zero give the width. None means four bits and 16 to 31; eight mean
    // twelve bits and at most 4096 + 4095 = 8191. A ninth one is refused.
    const auto ones = static_cast<unsigned>(std::countl_one(reader.peek(32)));
    if (ones > kMaxEscapePrefix)
        return false;
    reader.bits(ones + 1);
    const unsigned width = ones + 4;
    const auto magnitude = static_cast<int>((1U << width) + reader.bits(width));
    value = static_cast<int16_t>(value < 0 ? -magnitude : magnitude);
    return true;
}

template <size_t Dimension>
void readTuple(BitReader& reader, const Codebook& book, int16_t* values) {
    const Codebook::Entry& entry = book.read(reader);
    // The sign bits stand at the top, and each value that is not zero uses one up. Signs are random, so no branches.
    uint64_t signs = uint64_t{reader.bits(entry.signBits)} << 32 << (32 - entry.signBits);
#pragma GCC unroll 4
    for (size_t i = 0; i < Dimension; ++i) {
        const int value = entry.values[i];
        values[i] = static_cast<int16_t>(value * (1 - 2 * static_cast<int>(signs >> 63)));
        // Shifts by one or by nothing, so a zero value leaves the next sign bit in place.
        signs <<= value != 0;
    }
}

bool readBand(BitReader& reader, uint8_t codebook, std::span<int16_t> values) {
    const Codebook& book = Codebook::spectrum(codebook);
    if (book.dimension() == 4) {
        for (size_t i = 0; i < values.size(); i += 4)
            readTuple<4>(reader, book, &values[i]);
        return true;
    }
    for (size_t i = 0; i < values.size(); i += 2) {
        readTuple<2>(reader, book, &values[i]);
        // Both escapes stand after the pair's sign bits, the first value's before the second's.
        if (codebook == kEscapeCodebook && !(resolveEscape(reader, values[i]) && resolveEscape(reader, values[i + 1])))
            return false;
    }
    return true;
}

} // namespace

FrameCode readSpectralData(BitReader& reader, ChannelStream& stream) {
    stream.quantized.fill(0);
    // forEachBand cannot be stopped, so after a bad escape this flag makes the remaining visits do
    // nothing.
    bool isSound = true;
    stream.info.forEachBand([&](const BandPlace& place) {
        if (const BandCoding& coding = stream.coding(place); isSound && coding.hasValues())
            isSound = readBand(reader, coding.codebook, place.in(stream.quantized));
    });
    return isSound ? FrameCode::Ok : FrameCode::EscapeTooLong;
}

} // namespace aac
