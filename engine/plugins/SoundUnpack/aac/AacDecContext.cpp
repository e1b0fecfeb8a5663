/*
 * Decodes one AAC frame at a time, with or without an ADTS header around it. A raw data block is
 * read element by element; each element's channels are counted, given a position and reconstructed
 * into spectra, and once the whole block has been read the filter banks turn the spectra into
 * samples. Channels are stored in order of arrival, and m_channelAt maps output positions to them.
 * The two entries of m_streams are scratch space that every element reuses. placedChannels is
 * meaningful only after a frame that came back Ok.
 */
#include "AacDecContext.h"

#include "config/Adts.h"

namespace aac {
namespace {

enum : uint32_t { kSingle, kPair, kCoupling, kLowFrequency, kData, kProgram, kFill, kEnd }; // id_syn_ele

constexpr size_t kMaxElements = 48;

/// Of more channels than have buffers, only the first two positions are heard.
size_t heardPositions(size_t channelCount) {
    // Six channels give five positions, so the sixth is left out of the downmix; seven or more
    // give two.
    return channelCount > kBufferedChannels ? 2 : std::min(channelCount, AacDecContext::PlacedChannels().size());
}

/// Where the next frame begins after a damaged one. If that was cut short, the next lies inside its stated length.
size_t endOfDamagedFrame(Bytes data, const AdtsHeader& header) {
    // One search covers a limited stretch, so a long frame takes several. A search that neither
    // finds a header nor skips a byte has too little data left, and the stated length then
    // decides.
    for (size_t position = header.headerBytes; position < header.frameBytes;) {
        const AdtsSearch search = AacFindAdtsHeader(data.subspan(position), header.rateIndex);
        position += search.skipped;
        if (search.header)
            return std::min(position, header.frameBytes);
        if (search.skipped == 0)
            break;
    }
    return header.frameBytes;
}

} // namespace

AacDecContext::AacDecContext(const AacStreamInfo& info, uint32_t rateIndex)
    : m_isAdts(info.headerType == HeaderType::Adts), m_rateIndex(rateIndex), m_program(info.program),
      m_needsPairing(m_program && m_program->channels != 1 && !m_program->hasPairs) {}

// A program taken over from the stream also survives this.
void AacDecContext::reset() {
    m_tools.drc = {};
    for (ChannelBuffers& channel : m_channels)
        channel.filterBank = {};
}

AacDecContext::Frame AacDecContext::AacDecodeFrame(Bytes data) {
    return m_isAdts ? decodeAdtsFrame(data) : decodeBlock(data);
}

AacDecContext::PlacedChannels AacDecContext::placedChannels() const {
    PlacedChannels placed{};
    for (size_t position = 0; position < heardPositions(m_channelCount); ++position)
        placed[position] = &m_channels[m_channelAt[position]].pcm;
    return placed;
}

// Only a frame's first block is decoded; the search for the next header passes over the others.
AacDecContext::Frame AacDecContext::decodeAdtsFrame(Bytes data) {
    const auto [skipped, header] = AacFindAdtsHeader(data, m_rateIndex);
    if (!header)
        return {FrameCode::NoHeader, skipped};
    data = data.subspan(skipped);
    // The bytes before the header count as used, but the header itself is kept, so the next call
    // begins with it.
    if (header->frameBytes > data.size())
        return {FrameCode::NeedMore, skipped};

    const auto [code, blockBytes] = decodeBlock(data.first(header->frameBytes).subspan(header->headerBytes));
    if (code == FrameCode::Ok)
        return {code, skipped + header->headerBytes + blockBytes};
    // The frame is complete here, so a block that runs past its end is damaged. Passing NeedMore
    // on would make the caller offer the same bytes again without end.
    return {code == FrameCode::NeedMore ? FrameCode::BeyondFrame : code, skipped + endOfDamagedFrame(data, *header)};
}

AacDecContext::Frame AacDecContext::decodeBlock(Bytes data) {
    BitReader reader(data);
    const ToolState toolsBefore = m_tools;
    const FrameCode code = AacDecodeRawDataBlock(reader);
    // This test comes before the code is looked at, because an error found after the data ran out
    // may stem from the missing bits. Restoring the tools lets the retry start from the same
    // state.
    if (!reader.ok()) {
        m_tools = toolsBefore;
        return {FrameCode::NeedMore, 0};
    }
    // Rounds up to whole bytes: a block that ends after 13 bits uses 2.
    const size_t usedBytes = (reader.position() + 7) / 8;
    // These blocks cannot be decoded, but they do not count as corrupt, so the decoder is not
    // reset.
    if (code == FrameCode::GainControl || code == FrameCode::ChannelCount)
        return {FrameCode::Skipped, usedBytes};
    if (code != FrameCode::Ok)
        return {code, usedBytes};
    // Without a channel the span below would be empty, and ranges::max needs at least one element.
    if (m_channelCount == 0)
        return {FrameCode::ChannelCount, usedBytes};
    const std::span heard = std::span(m_channelAt).first(heardPositions(m_channelCount));
    // The program may put a late channel in an early position. Channels from index 6 on were
    // parsed but have no samples to play.
    if (std::ranges::max(heard) >= kBufferedChannels)
        return {FrameCode::BadPosition, usedBytes};

    // Comes last because the filter banks carry state from frame to frame and, unlike m_tools,
    // have no copy to go back to.
    for (ChannelBuffers& channel : std::span(m_channels).first(std::min(m_channelCount, kBufferedChannels)))
        channel.filterBank.synthesize(channel.spectrum, channel.sequence, channel.shape, channel.pcm);
    return {FrameCode::Ok, usedBytes};
}

FrameCode AacDecContext::AacDecodeRawDataBlock(BitReader& reader) {
    m_needsPairing = false;
    m_channelCount = m_elementCount = 0;
    // A position that no element claims falls back to channel 0. A lone channel placed at position
    // 3 is therefore still heard at position 0.
    m_channelAt.fill(0);
    // Running out of data also ends the loop with Ok; decodeBlock notices it through the reader.
    for (uint32_t id = reader.bits(3); id != kEnd && reader.ok(); id = reader.bits(3)) {
        if (const FrameCode code = decodeElement(id, reader); code != FrameCode::Ok)
            return code;
    }
    return FrameCode::Ok;
}

FrameCode AacDecContext::decodeElement(uint32_t id, BitReader& reader) {
    switch (id) {
    case kSingle:
    case kLowFrequency: return decodeSingle(reader);
    case kPair: return decodePair(reader);
    case kCoupling: return skipCouplingElement(reader, bandTables(), m_streams[0]);
    case kData: skipDataElement(reader); break;
    case kFill: readFillElement(reader, m_tools.drc); break;
    case kProgram:
        // The element is parsed in any case to move the reader past it, but it replaces the
        // program only if the configuration came with one. The limit is needed because 45 pairs
        // and 3 LFE elements would make 93 channels.
        if (const AacProgramConfig program = AacParseProgramConfig(reader); m_program && reader.ok()) {
            if (program.channels > kMaxChannels)
                return FrameCode::BadPosition;
            m_program = program;
        }
        break;
    }
    return FrameCode::Ok;
}

FrameCode AacDecContext::decodeSingle(BitReader& reader) {
    // Taken before admitElement, which raises the count.
    const size_t index = m_channelCount;
    FrameCode code = admitElement(1, reader.bits(4));
    if (code == FrameCode::Ok)
        code = readChannelStream(reader, bandTables(), nullptr, m_streams[0]);
    // Channels without a buffer are still read above, since the next element begins where this one
    // ends.
    if (code == FrameCode::Ok && index < kBufferedChannels)
        reconstructSingle(channelFor(index, m_streams[0]), m_tools);
    return code;
}

FrameCode AacDecContext::decodePair(BitReader& reader) {
    const size_t index = m_channelCount;
    FrameCode code = admitElement(2, reader.bits(4));
    const bool hasCommonWindow = reader.flag();
    AacIcsInfo common;
    MidSideMask mask;
    if (code == FrameCode::Ok && hasCommonWindow) {
        code = readIcsInfo(reader, bandTables(), common);
        if (code == FrameCode::Ok)
            mask = readMidSideMask(reader, common);
    }
    // Both streams are read before either is reconstructed, because the pair's tools work across
    // the two. Without a common window each stream reads its own window information and the mask
    // stays at its default.
    for (ChannelStream& stream : m_streams) {
        if (code == FrameCode::Ok)
            code = readChannelStream(reader, bandTables(), hasCommonWindow ? &common : nullptr, stream);
    }
    // A pair at index 5 also fills buffer 6, the spare one.
    if (code == FrameCode::Ok && index < kBufferedChannels)
        reconstructPair(channelFor(index, m_streams[0]), channelFor(index + 1, m_streams[1]), mask, m_tools);
    return code;
}

/// Counts the element's channels and gives them their positions.
FrameCode AacDecContext::admitElement(size_t channels, uint32_t tag) {
    if (m_channelCount + channels > kMaxChannels)
        return FrameCode::ChannelCount;
    if (++m_elementCount > kMaxElements)
        return FrameCode::ElementCount;
    size_t position = m_channelCount;
    // Without a program, position follows arrival. With one, the tag decides: if the centre has
    // position 0 and the pair position 1, a pair that arrives first sets m_channelAt[1] = 0 and
    // [2] = 1, and the centre then sets [0] = 2.
    if (m_program)
        position = (channels == 2 ? m_program->pairPositions : m_program->singlePositions)[tag];
    if (position + channels > kMaxChannels)
        return FrameCode::BadPosition;
    for (size_t i = 0; i < channels; ++i)
        m_channelAt[position + i] = static_cast<uint8_t>(m_channelCount++);
    return FrameCode::Ok;
}

// Sequence and shape are copied because synthesis waits for the end of the block, when m_streams
// may already hold a later element.
Channel AacDecContext::channelFor(size_t index, const ChannelStream& stream) {
    ChannelBuffers& buffers = m_channels[index];
    buffers.sequence = stream.info.sequence;
    buffers.shape = stream.info.shape;
    return {index, stream, buffers.spectrum};
}

} // namespace aac
