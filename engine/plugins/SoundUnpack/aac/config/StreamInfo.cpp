/*
 * Fills in the description a decoder is opened with, from an AudioSpecificConfig, the first bytes
 * of a stream or a fixed record. Probing steps over a leading ID3 tag, then parses an ADIF header
 * if its identifier follows and searches for an ADTS header otherwise. Both paths assign the whole
 * description as their last step, so a successful probe also replaces any program configuration
 * from before.
 */
#include "StreamInfo.h"

#include "Adts.h"
#include "base/ByteReader.h"

namespace aac {
namespace {

constexpr size_t kId3HeaderBytes = 10;
constexpr std::string_view kAdifIdentifier = "ADIF";

bool startsWith(Bytes bytes, std::string_view text) {
    return zr::asText(bytes).starts_with(text);
}

bool startsWithTrailingTag(Bytes bytes) {
    return startsWith(bytes, "TAG") || startsWith(bytes, "LYRICSBEGIN") || startsWith(bytes, "APETAGEX");
}

size_t id3TagBytes(Bytes stream) {
    if (!startsWith(stream, "ID3"))
        return 0;
    // Four bytes hold seven bits each, highest first, and do not count the header: 0, 0, 2, 1 give
    // 2 * 128 + 1 = 257, so 267 bytes are passed over.
    size_t length = 0;
    for (const uint8_t digit : stream.first(kId3HeaderBytes).last(4))
        length = length << 7 | (digit & 0x7F);
    return kId3HeaderBytes + length;
}

ProbeResult probeAdif(Bytes stream, AacStreamInfo& info) {
    const auto program = AacParseAdifHeader(stream.subspan(kAdifIdentifier.size()));
    if (!program)
        return ProbeResult::BadAdifHeader;
    info = {program->objectType, mpeg4audio::sampleRateOf(program->rateIndex), program->channels, HeaderType::Adif,
            program};
    return ProbeResult::Ok;
}

ProbeResult probeAdts(Bytes stream, AacStreamInfo& info) {
    AdtsSearch search = AacFindAdtsHeader(stream, std::nullopt);
    while (!search.header) {
        stream = stream.subspan(search.skipped);
        // Each search resumes where the last one gave up. One that skipped nothing would repeat
        // for ever, so it ends the loop, as does a tag of the kind that closes a file.
        if (search.skipped == 0 || startsWithTrailingTag(stream))
            return ProbeResult::NoHeader;
        search = AacFindAdtsHeader(stream, std::nullopt);
    }
    const AdtsHeader& header = *search.header;
    // A configuration outside 1 to kBufferedChannels, such as 0, is described as two channels.
    const bool countsChannels = header.channelConfiguration >= 1 && header.channelConfiguration <= kBufferedChannels;
    info = {header.objectType, mpeg4audio::sampleRateOf(header.rateIndex),
            countsChannels ? header.channelConfiguration : 2, HeaderType::Adts};
    return ProbeResult::Ok;
}

} // namespace

bool AacDecGetStreamInfo(Bytes specificConfig, AacStreamInfo& info) {
    AacSpecificConfig config;
    const ConfigResult result = AacParseAudioSpecificConfig(specificConfig, config);
    if (result != ConfigResult::Ok && result != ConfigResult::UnsupportedObjectType)
        return false;
    info.objectType = result == ConfigResult::Ok ? config.objectType : kObjectLc;
    info.sampleRate = config.sampleRate;
    info.channels = config.program ? config.program->channels : config.channelConfiguration;
    info.program = config.program;
    return true;
}

ProbeResult AacProbeStream(Bytes stream, AacStreamInfo& info) {
    if (stream.size() < kId3HeaderBytes)
        return ProbeResult::TooShort;
    const size_t tagBytes = id3TagBytes(stream);
    if (tagBytes > stream.size())
        return ProbeResult::BadTag;
    stream = stream.subspan(tagBytes);
    return startsWith(stream, kAdifIdentifier) ? probeAdif(stream, info) : probeAdts(stream, info);
}

void readStreamInfoRecord(Bytes record, AacStreamInfo& info) {
    zr::ByteReader reader(record);
    info.objectType = reader.u32le();
    info.sampleRate = reader.u32le();
    // Fields are found by their order alone, so the unused ones must be read as well.
    reader.u32le(); // the bit rate
    info.channels = reader.u32le();
    reader.u32le(); // the duration
    info.headerType = static_cast<HeaderType>(reader.u32le());
}

} // namespace aac
