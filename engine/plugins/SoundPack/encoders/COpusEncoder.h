#pragma once

#include "AudioEncoder.h"

#include <memory>

struct OpusEncoder;

/// Encodes 16-bit samples as Opus packets of 20 ms, with libopus. Each packet is written as a record: its length and
/// the encoder's final range, both 32-bit big-endian, then the packet. The first frame fixes the format.
class COpusEncoder final : public AudioEncoder {
public:
    ~COpusEncoder() override;

    /// Takes whole frames, for as long as `output` has room for the largest record. A frame that cannot be encoded
    /// ends the call; it answers an error only when no record was written before it.
    QM2Result EncodeFrame(std::span<const uint8_t> pcm, size_t& consumed, std::span<uint8_t> output,
                          size_t& produced) override;

private:
    struct Destroy {
        void operator()(OpusEncoder* encoder) const;
    };

    size_t inputBytes() const override { return pcmBytesFor(kDefaultFrameMs); }
    size_t outputBytes() const override { return 8 * inputBytes(); }
    QM2Result Init();
    size_t writeRecord(std::span<const uint8_t> pcm, std::span<uint8_t> output);

    std::unique_ptr<OpusEncoder, Destroy> m_encoder;
    int m_frameLength = 0; ///< samples per channel
    std::vector<int16_t> m_samples;
};
