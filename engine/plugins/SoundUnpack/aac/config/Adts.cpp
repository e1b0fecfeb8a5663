/*
 * Finds the next ADTS header by trying each byte position in turn, as a sync pattern can also
 * occur inside audio data. A candidate must pass the plausibility checks and, if the caller knows
 * the rate, carry the same rate index.
 */
#include "Adts.h"

namespace aac {
namespace {

constexpr size_t kSearchBytes = 768;
constexpr size_t kCrcBytes = 2;
/// MPEG-2 has no profile that we decode beyond this one.
constexpr uint32_t kLastMpeg2ObjectType = mpeg4audio::kObjectTypeLc;

std::optional<AdtsHeader> parseHeader(Bytes bytes) {
    if (!mpeg4audio::startsWithAdts(bytes))
        return std::nullopt;
    BitReader reader(bytes);
    reader.skip(12); // syncword
    const bool isMpeg2 = reader.flag();
    reader.skip(2); // layer
    AdtsHeader header;
    header.headerBytes = mpeg4audio::kAdtsHeaderBytes + (reader.flag() ? 0 : kCrcBytes);
    header.objectType = reader.bits(2) + 1;
    header.rateIndex = reader.bits(4);
    reader.skip(1); // private_bit
    header.channelConfiguration = reader.bits(3);
    reader.skip(4); // originality and copyright
    header.frameBytes = reader.bits(13);
    // A frame longer than its header leaves the decoder at least one byte of payload to read.
    const bool isPlausible = header.rateIndex < kRateIndexCount && header.frameBytes > header.headerBytes &&
                             !(isMpeg2 && header.objectType > kLastMpeg2ObjectType);
    return isPlausible ? std::optional(header) : std::nullopt;
}

} // namespace

AdtsSearch AacFindAdtsHeader(Bytes bytes, std::optional<uint32_t> rateIndex) {
    size_t position = 0;
    // The last 7 bytes are not counted as skipped, since a header may begin in them: of 10 bytes
    // without a header, 3 are skipped.
    for (; position < kSearchBytes && position + mpeg4audio::kAdtsHeaderBytes < bytes.size(); ++position) {
        const auto header = parseHeader(bytes.subspan(position));
        if (header && header->rateIndex == rateIndex.value_or(header->rateIndex))
            return {position, header};
    }
    return {position, std::nullopt};
}

} // namespace aac
