#pragma once

#include "engine/include/QM2Codec.h"

#include <memory>

struct OpusDecoder;

/// Decodes bare Opus packets, one a call, with libopus. The first packet fixes the rate and the channel count.
class COpusDecoder final : public IQM2Decoder {
public:
    ~COpusDecoder() override;

    /// Sound that did not fit comes first, in calls that consume nothing. A damaged packet is consumed without sound.
    QM2Result DecodeFrame(std::span<const uint8_t> input, size_t& consumed, std::span<uint8_t> output,
                          size_t& produced) override;
    QM2Result SetParam(const QM2Setting& setting) override;
    QM2Result GetParam(const QM2Query& query) override;
    QM2Result Reset() override { return QM2_OK; }
    QM2Result QueryType(QM2FourCC& codec) override;

private:
    struct Destroy {
        void operator()(OpusDecoder* decoder) const;
    };

    QM2Result Init();
    void decodePacket(std::span<const uint8_t> packet);

    QM2AudioInfo m_info;
    std::unique_ptr<OpusDecoder, Destroy> m_decoder;
    size_t m_channels = 0;
    std::vector<int16_t> m_pcm;
    std::span<const std::byte> m_pending; ///< within m_pcm
};
