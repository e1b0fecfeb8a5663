#pragma once

#include "VoiceTap.h"
#include "engine/include/QM2Codec.h"

#include <memory>

namespace TRB {

/// Encodes one talk, frame by frame. One thread at a time.
class TalkEncoder {
public:
    static bool supports(const TalkFormat& format);

    /// The format must be a supported one.
    explicit TalkEncoder(const TalkFormat& format);

    size_t frameSamples() const { return m_frameSamples; }
    /// Takes one frame of 16-bit samples. The result lasts until the next call, and is empty when there is nothing to
    /// send yet.
    std::span<const std::uint8_t> encode(std::span<const std::uint8_t> pcm);

private:
    std::unique_ptr<IQM2Encoder> m_encoder;
    size_t m_frameSamples = 0;
    std::vector<std::uint8_t> m_output;
};

} // namespace TRB
