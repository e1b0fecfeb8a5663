#pragma once

#include "aac/AacDec.h"
#include "engine/common/audio/CodecTiming.h"
#include "engine/include/QM2Codec.h"

/// Decodes AAC, raw or in ADTS frames, to mono or stereo. The settings build up a description of the stream; the first
/// frame opens the decoder from it, and later settings no longer reach that.
class CAACDecoder final : public IQM2Decoder {
public:
    /// QM2_ERR_OUTPUT_TOO_SMALL: some sound is kept for the next call.
    QM2Result DecodeFrame(std::span<const uint8_t> input, size_t& consumed, std::span<uint8_t> output,
                          size_t& produced) override;
    QM2Result SetParam(const QM2Setting& setting) override;
    QM2Result GetParam(const QM2Query& query) override;
    QM2Result Reset() override;
    QM2Result QueryType(QM2FourCC& codec) override;

private:
    QM2Result takeSpecData(const QM2SpecData& spec);
    void takeStreamHeader(std::span<const uint8_t> header);
    void followStreamFormat();

    bool m_isConfigured = false;
    aac::AacStreamInfo m_stream;
    aac::AacOutputFormat m_format{.channels = 2};
    size_t m_headerBytes = 0; ///< of what precedes the first frame
    aac::AacDecHandle m_decoder;
    CodecTiming m_timing;
};
