#pragma once

#include "config/StreamInfo.h"
#include "spectrum/FilterBank.h"
#include "spectrum/Reconstruction.h"

namespace aac {

/// Decodes a stream frame by frame. A frame changes the filter banks only once it has been read to its end, so one
/// that lacked data can be offered again.
class AacDecContext {
public:
    struct Frame {
        FrameCode code = FrameCode::Ok;
        size_t usedBytes = 0;
    };

    /// The first positions: all that a downmix takes.
    using PlacedChannels = std::array<const Samples*, 5>;

    /// The index must be below kRateIndexCount, except for ADTS, where any other matches no frame.
    AacDecContext(const AacStreamInfo& info, uint32_t rateIndex);

    /// Decodes the frame at the head of `data`.
    Frame AacDecodeFrame(Bytes data);
    /// Forgets all earlier frames; the configuration stays.
    void reset();

    // Of the frame just decoded.
    size_t channelCount() const { return m_channelCount; }
    PlacedChannels placedChannels() const;

    /// The program has several channels but no pair among them. Holds until the first frame.
    bool needsPairing() const { return m_needsPairing; }

private:
    struct ChannelBuffers {
        Spectrum spectrum;
        WindowSequence sequence;
        WindowShape shape;
        FilterBank filterBank;
        Samples pcm;
    };

    Frame decodeAdtsFrame(Bytes data);
    Frame decodeBlock(Bytes data);
    FrameCode AacDecodeRawDataBlock(BitReader& reader);
    FrameCode decodeElement(uint32_t id, BitReader& reader);
    FrameCode decodeSingle(BitReader& reader);
    FrameCode decodePair(BitReader& reader);
    FrameCode admitElement(size_t channels, uint32_t tag);
    Channel channelFor(size_t index, const ChannelStream& stream);
    const BandTables& bandTables() const { return bandTablesFor(m_rateIndex); }

    const bool m_isAdts;
    const uint32_t m_rateIndex;
    std::optional<AacProgramConfig> m_program;
    bool m_needsPairing;
    ToolState m_tools;

    std::array<ChannelStream, 2> m_streams;
    /// One more than are heard, for a pair that begins in the last of those.
    std::array<ChannelBuffers, kBufferedChannels + 1> m_channels{};
    size_t m_channelCount = 0;
    size_t m_elementCount = 0;
    std::array<uint8_t, kMaxChannels> m_channelAt{}; ///< by position
};

} // namespace aac
