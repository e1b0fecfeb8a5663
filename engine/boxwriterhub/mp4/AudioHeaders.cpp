/*
 * Reads object type, sample rate and channels from the two places where AAC carries them: the ADTS
 * header before a frame, and the separate AudioSpecificConfig. Both parsers walk the fields
 * strictly in order with a BitReader, so each skipped field matters to those behind it. Both give
 * no value when the data is too short.
 */
#include "AudioHeaders.h"

#include "engine/common/audio/Mpeg4Audio.h"
#include "engine/common/bitstream/BitReader.h"

#include <initializer_list>

namespace mp4 {
namespace {

using bitstream::BitReader;

constexpr std::uint32_t kExplicitRate = 15;
constexpr std::uint32_t kObjectTypeSbr = 5;
constexpr std::uint32_t kObjectTypeScalable = 6;

bool isOneOf(std::uint32_t value, std::initializer_list<std::uint32_t> values) {
    return std::ranges::count(values, value) != 0;
}

std::uint32_t readSampleRate(BitReader& bits) {
    // Index 15 means that the rate itself follows in 24 bits. A result of 0 is refused by
    // parseAudioSpecificConfig.
    const std::uint32_t index = bits.bits(4);
    return index == kExplicitRate ? bits.bits(24) : mpeg4audio::sampleRateOf(index);
}

// 4.4.1, without the program configuration.
void skipGaSpecificConfig(BitReader& bits, std::uint32_t objectType) {
    bits.skip(1); // frameLengthFlag
    if (bits.flag())
        bits.skip(14); // coreCoderDelay
    const bool extended = bits.flag();
    if (objectType == kObjectTypeScalable)
        bits.skip(3); // layerNr
    if (extended)
        bits.skip(1);
}

} // namespace

std::optional<AdtsHeader> AdtsHeader::parse(zr::ByteView frame) {
    constexpr std::size_t kCrcSize = 2;
    if (!mpeg4audio::startsWithAdts(frame))
        return std::nullopt;
    BitReader bits(frame);
    bits.skip(15); // syncword, ID, layer
    AdtsHeader header;
    // The flag says that there is no CRC: set gives 7 bytes, clear gives 9.
    header.size = mpeg4audio::kAdtsHeaderBytes + (bits.flag() ? 0 : kCrcSize);
    // The header stores the object type less one, so the bits 01 mean 2, which is LC.
    header.objectType = bits.bits(2) + 1;
    header.rateIndex = bits.bits(4);
    bits.skip(1); // private_bit
    header.channelConfiguration = bits.bits(3);
    // The length can be checked only now, because the size depends on the CRC flag.
    return frame.size() >= header.size ? std::optional(header) : std::nullopt;
}

AudioFormat AdtsHeader::format() const {
    return {objectType, mpeg4audio::sampleRateOf(rateIndex), mpeg4audio::kChannelCounts[channelConfiguration]};
}

std::optional<AudioFormat> parseAudioSpecificConfig(zr::ByteView config) {
    BitReader bits(config);
    AudioFormat format;
    format.objectType = bits.bits(5);
    format.sampleRate = readSampleRate(bits);
    const std::uint32_t channelConfiguration = bits.bits(4);
    // Four bits reach 15, so the configuration is checked against the table before it serves as an
    // index.
    if (format.sampleRate == 0 || channelConfiguration >= mpeg4audio::kChannelCounts.size())
        return std::nullopt;
    format.channels = mpeg4audio::kChannelCounts[channelConfiguration];

    if (format.objectType == kObjectTypeSbr) {
        readSampleRate(bits); // Of the output; the core's rate is the one that times the frames.
        // With SBR signalled first, the core's own type follows the output's rate and replaces the
        // 5: a 24000 Hz LC core with 48000 Hz output is reported as type 2 at 24000.
        format.objectType = bits.bits(5);
    }
    if (isOneOf(format.objectType, {1, 2, 3, 4, 6, 7}))
        skipGaSpecificConfig(bits, format.objectType);
    const bool errorResilient = isOneOf(format.objectType, {17, 19, 20, 21, 22, 23, 26, 27});
    if (errorResilient && /*epConfig*/ bits.bits(2) == 3 && !/*directMapping*/ bits.flag())
        return std::nullopt;
    // Reads are not checked one by one; a configuration that ended early is caught here.
    return bits.ok() ? std::optional(format) : std::nullopt;
}

} // namespace mp4
