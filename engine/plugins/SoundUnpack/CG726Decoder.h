#pragma once

#include "engine/common/audio/CodecTiming.h"
#include "engine/common/audio/G726.h"
#include "engine/include/QM2Codec.h"

/// Decodes G.726 at four bits a sample. Frames must come in order; the codec finds its way back after a gap by
/// itself, so Reset leaves it alone.
class CG726Decoder final : public IQM2Decoder {
public:
    ~CG726Decoder() override;

    /// All or nothing: `output` must have four bytes for each byte of input.
    QM2Result DecodeFrame(std::span<const uint8_t> input, size_t& consumed, std::span<uint8_t> output,
                          size_t& produced) override;
    QM2Result SetParam(const QM2Setting& setting) override;
    QM2Result GetParam(const QM2Query& query) override;
    QM2Result Reset() override { return QM2_OK; }
    QM2Result QueryType(QM2FourCC& codec) override;

private:
    void init();

    G726 m_codec;
    bool m_initialised = false; ///< The codec's state is set for the first frame.
    QM2AudioInfo m_info;
    CodecTiming m_timing;
};
