#pragma once

#include "AudioEncoder.h"
#include "adapters/aacencode/AacEncoder.h"
#include "engine/common/audio/CodecTiming.h"

/// Encodes samples of 16, 24 or 32 bits as AAC Main in ADTS frames. The first frame fixes the format.
class CFAACEncoder final : public AudioEncoder {
public:
    /// Takes at most one frame, and completes a shorter one with silence. The first call produces nothing. `output`
    /// must have room for the largest frame.
    QM2Result EncodeFrame(std::span<const uint8_t> pcm, size_t& consumed, std::span<uint8_t> output,
                          size_t& produced) override;
    QM2Result EncodeFrameEx(std::span<const uint8_t> pcm, size_t& consumed, std::span<uint8_t> output,
                            QM2FrameInfo& frame) override;
    QM2Result SetParam(const QM2Setting& setting) override;
    QM2Result GetParam(const QM2Query& query) override;
    QM2Result Reset() override { return QM2_OK; }
    QM2Result GetType(QM2FourCC& codec) override;
    QM2Result SetStartTime(int32_t timeMs) override;

private:
    size_t inputBytes() const override;
    size_t outputBytes() const override { return inputBytes(); }
    bool open();

    std::unique_ptr<audio::AacEncoder> m_encoder;
    size_t m_sampleBytes = 0;
    std::vector<int16_t> m_samples;
    double m_timeMs = 0;
    CodecTiming m_timing;
};
