#pragma once

#include "AudioEncoder.h"

/// Compresses 16-bit samples by the law that its description names.
class CG711Encoder final : public AudioEncoder {
public:
    /// All or nothing: `output` must have a byte for each sample.
    QM2Result EncodeFrame(std::span<const uint8_t> pcm, size_t& consumed, std::span<uint8_t> output,
                          size_t& produced) override;
    QM2Result SetParam(const QM2Setting& setting) override;

private:
    size_t inputBytes() const override { return pcmBytesFor(m_frameMs); }
    size_t outputBytes() const override { return inputBytes() / sizeof(int16_t); }

    uint32_t m_frameMs = kDefaultFrameMs;
};
