#pragma once

#include "engine/include/QM2Codec.h"

// Hints that callers may give and that these encoders have no use for.
inline constexpr QM2Key<int32_t> QM2_CFG_CODEC_ENCODE_HINT{0x11000006};
inline constexpr QM2Key<int32_t> QM2_CFG_CODEC_AAC_HINT_1{0x11000015};
inline constexpr QM2Key<int32_t> QM2_CFG_CODEC_AAC_HINT_2{0x11000016};

/// What the encoders have in common: a description of the sound, the buffer sizes that follow from it, and no time
/// stamps unless a class adds them.
class AudioEncoder : public IQM2Encoder {
public:
    QM2Result EncodeFrameEx(std::span<const uint8_t> pcm, size_t& consumed, std::span<uint8_t> output,
                            QM2FrameInfo& frame) override;
    QM2Result SetParam(const QM2Setting& setting) override;
    QM2Result GetParam(const QM2Query& query) override;
    /// Forgets the description.
    QM2Result Reset() override;
    QM2Result GetType(QM2FourCC& codec) override;
    QM2Result SetStartTime(int32_t) override { return QM2_OK; }

protected:
    static constexpr uint32_t kDefaultFrameMs = 20;

    /// How much PCM a call should bring, and how much room for the result.
    virtual size_t inputBytes() const = 0;
    virtual size_t outputBytes() const = 0;

    size_t pcmBytesFor(uint32_t ms) const;

    QM2AudioInfo m_info;
};
