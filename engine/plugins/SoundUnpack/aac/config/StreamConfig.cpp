/*
 * Reads the bit fields in which an AAC stream states its object type, rate and channel layout. An
 * AudioSpecificConfig may contain a program description, and an ADIF header contains one or more;
 * the same parser serves both, and raw data blocks too. The fields have no markers between them,
 * so even those that nobody needs must be skipped with their exact width, in stream order. Running
 * out of data shows in the reader, not in the values.
 */
#include "StreamConfig.h"

namespace aac {
namespace {

bool isAmong(uint32_t value, std::initializer_list<uint32_t> values) {
    return std::ranges::find(values, value) != values.end();
}

bool isErrorResilient(uint32_t objectType) {
    return objectType == kObjectErLc || (objectType >= 19 && objectType <= 27);
}

bool isGeneralAudio(uint32_t objectType) {
    return isAmong(objectType, {1, 2, 3, 4, 6, 7, 17, 19, 20, 21, 22, 23});
}

/// 0 for an index without band tables.
uint32_t readSampleRate(BitReader& reader) {
    constexpr uint32_t kExplicitRate = 15;
    const uint32_t index = reader.bits(4);
    // An explicit rate is taken as it stands and may itself be 0, which the caller refuses like an
    // unknown index.
    if (index == kExplicitRate)
        return reader.bits(24);
    return index < kRateIndexCount ? mpeg4audio::sampleRateOf(index) : 0;
}

void readSbrRate(BitReader& reader, AacSpecificConfig& config) {
    // Needs the core rate to be set already. With a core of 24000 Hz, a stated 96000 becomes
    // 48000.
    config.sbrSampleRate = std::min(readSampleRate(reader), 2 * config.sampleRate);
}

bool AacParseGASpecificConfig(BitReader& reader, AacSpecificConfig& config) {
    const bool hasFramesOf960 = reader.flag();
    // The buffers of this decoder are laid out for frames of 1024 samples.
    if (hasFramesOf960)
        return false;
    if (reader.flag())
        reader.skip(14); // coreCoderDelay
    const bool hasExtension = reader.flag();
    // Configuration 0 means that the channel layout is spelled out here. The extension flag stands
    // before it, but the fields it announces come after.
    if (config.channelConfiguration == 0) {
        config.program = AacParseProgramConfig(reader);
        if (!reader.ok())
            return false;
    }
    if (isAmong(config.objectType, {kObjectScalable, kObjectErScalable}))
        reader.skip(3); // layerNr
    if (hasExtension) {
        reader.skip(config.objectType == kObjectErBsac ? 16 : 0);          // numOfSubFrame, layer_length
        reader.skip(isAmong(config.objectType, {17, 19, 20, 23}) ? 3 : 0); // the resilience flags
        reader.skip(1);                                                    // extensionFlag3
    }
    return true;
}

/// The signalling that older decoders overlook, at the end of the configuration.
void readSyncExtension(BitReader& reader, AacSpecificConfig& config) {
    constexpr uint32_t kSyncWord = 0x2B7;
    // The operands run from left to right, so the 5-bit type is read only after the sync word has
    // matched. On a mismatch hasSbr stays empty, which differs from a signalled false.
    if (reader.bitsLeft() < 16 || reader.bits(11) != kSyncWord || reader.bits(5) != kObjectSbr)
        return;
    config.hasSbr = reader.flag();
    if (*config.hasSbr)
        readSbrRate(reader, config);
}

// The count so far is the new element's position: a single channel and two pairs get positions 0,
// 1 and 3, and the count ends at 5.
void readPlacedElement(BitReader& reader, bool isPair, AacProgramConfig& program) {
    (isPair ? program.pairPositions : program.singlePositions)[reader.bits(4)] = program.channels;
    program.channels += isPair ? 2 : 1;
    program.hasPairs |= isPair;
}

} // namespace

ConfigResult AacParseAudioSpecificConfig(Bytes bytes, AacSpecificConfig& config) {
    BitReader reader(bytes);
    // Braced initializers are evaluated in order, so the reads follow the stream. Function
    // arguments would not guarantee that.
    config = {
        .objectType = reader.bits(5), .sampleRate = readSampleRate(reader), .channelConfiguration = reader.bits(4)};
    if (!reader.ok())
        return ConfigResult::NoData;
    if (!isAmong(config.objectType, {kObjectLc, kObjectSbr, kObjectErLc, kObjectErBsac}))
        return ConfigResult::UnsupportedObjectType;
    if (config.sampleRate == 0)
        return ConfigResult::BadRate;
    if (config.channelConfiguration >= mpeg4audio::kChannelCounts.size())
        return ConfigResult::BadLayout;

    // Here the type read first announces the extension, and the core's own type follows the second
    // rate. Type 5, 24000, two channels, 48000, type 2 ends as type 2 at 24000 with an
    // sbrSampleRate of 48000.
    if (config.objectType == kObjectSbr) {
        config.hasSbr = true;
        readSbrRate(reader, config);
        config.objectType = reader.bits(5);
    }
    if (isGeneralAudio(config.objectType) && !AacParseGASpecificConfig(reader, config))
        return ConfigResult::BadLayout;
    if (isErrorResilient(config.objectType) && reader.bits(2) >= 2) // epConfig
        return ConfigResult::UnsupportedObjectType;
    // Tests whether anything was signalled, not whether it was true.
    if (!config.hasSbr)
        readSyncExtension(reader, config);
    return ConfigResult::Ok;
}

AacProgramConfig AacParseProgramConfig(BitReader& reader) {
    reader.skip(4); // element_instance_tag
    AacProgramConfig program{.objectType = reader.bits(2) + 1, .rateIndex = reader.bits(4)};
    const unsigned front = reader.bits(4), side = reader.bits(4), back = reader.bits(4);
    const unsigned lfe = reader.bits(2), data = reader.bits(3), coupling = reader.bits(4);
    for (const unsigned mixdownBits : {4, 4, 3}) // mono, stereo, matrix
        reader.skip(reader.flag() ? mixdownBits : 0);

    // The flag is read before the call and the tag within it, which is their order in the stream.
    for (unsigned i = 0; i < front + side + back; ++i)
        readPlacedElement(reader, reader.flag(), program);
    for (unsigned i = 0; i < lfe; ++i)
        readPlacedElement(reader, false, program);
    reader.skip(data * 4 + coupling * 5);
    // The comment's length byte starts on a byte boundary, counted from where the reader began.
    reader.alignToByte();
    reader.skip(reader.bits(8) * 8); // the comment
    return program;
}

std::optional<AacProgramConfig> AacParseAdifHeader(Bytes bytes) {
    BitReader reader(bytes);
    reader.skip(reader.flag() ? 72 : 0); // copyright_id
    reader.skip(2);                      // original_copy, home
    const bool hasVariableRate = reader.flag();
    reader.skip(23); // bitrate
    std::optional<AacProgramConfig> first;
    for (unsigned programs = reader.bits(4) + 1; programs > 0; --programs) {
        reader.skip(hasVariableRate ? 0 : 20); // adif_buffer_fullness
        const AacProgramConfig program = AacParseProgramConfig(reader);
        // Keeps the first program; the others are parsed so that the final check covers the whole
        // header. At least one is read, so first holds a value after the loop.
        first = first.value_or(program);
    }
    return reader.ok() && first->objectType == kObjectLc ? first : std::nullopt;
}

} // namespace aac
