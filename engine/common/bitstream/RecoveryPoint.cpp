#include "RecoveryPoint.h"

#include "AnnexB.h"

#include <optional>

namespace bitstream::h264 {
namespace {

constexpr uint32_t kRecoveryPointPayload = 6;
constexpr uint32_t kNalHeaderBits = 8;

/// A value of an SEI message's header (7.3.2.3.1): bytes of 0xFF, each adding 255, then the last byte.
uint32_t headerValue(BitReader& reader) {
    constexpr uint32_t kMore = 0xFF;
    uint32_t value = 0;
    for (uint32_t byte = kMore; byte == kMore && reader.ok(); value += byte)
        byte = reader.bits(8);
    return value;
}

/// recovery_frame_cnt of the unit's recovery point message (D.1), when it has one that can be read.
std::optional<uint32_t> recoveryFrames(Bytes sei) {
    BitReader reader(sei, BitReader::Escaping::NalUnit);
    reader.skip(kNalHeaderBits);
    // Each message takes two bytes at least; the last byte holds the stop bit.
    while (reader.ok() && reader.bitsLeft() >= 3 * 8) {
        const uint32_t type = headerValue(reader);
        const uint32_t size = headerValue(reader);
        if (!reader.ok())
            break;
        if (type == kRecoveryPointPayload) {
            const uint32_t frames = reader.ue();
            return reader.ok() ? std::optional(frames) : std::nullopt;
        }
        reader.skip(size_t{size} * 8);
    }
    return std::nullopt;
}

/// An I or SI slice (7.4.3, table 7-6).
bool isIntraSlice(Bytes slice) {
    constexpr uint32_t kTypes = 5;
    constexpr uint32_t kMaxSliceType = 9;
    constexpr uint32_t kI = 2;
    constexpr uint32_t kSi = 4;
    BitReader reader(slice, BitReader::Escaping::NalUnit);
    reader.skip(kNalHeaderBits);
    reader.ue(); // first_mb_in_slice
    const uint32_t type = reader.ue(kMaxSliceType) % kTypes;
    return reader.ok() && (type == kI || type == kSi);
}

} // namespace

bool isRecoveryPoint(Bytes accessUnit) {
    // Most pictures are told apart at their first slice, which is as far as the search reads of them.
    const Bytes slices = seekNal(accessUnit, [](uint8_t header) { return nalType(header) == kSlice; });
    const size_t before = accessUnit.size() - slices.size();
    if (slices.empty() || !isIntraSlice(slices))
        return false;
    bool recovers = false;
    // The message comes before the slices of its picture.
    for (NalReader reader(accessUnit.first(before)); const auto nal = reader.next();) {
        if (nalType(nal->bytes.front()) == kIdrSlice)
            return false;
        recovers = recovers || (nalType(nal->bytes.front()) == kSei && recoveryFrames(nal->bytes) == 0U);
    }
    if (!recovers)
        return false;
    for (NalReader reader(accessUnit.subspan(before - kShortStartCodeSize)); const auto nal = reader.next();) {
        const int type = nalType(nal->bytes.front());
        if (type == kIdrSlice || (type == kSlice && !isIntraSlice(nal->bytes)))
            return false;
    }
    return true;
}

} // namespace bitstream::h264
