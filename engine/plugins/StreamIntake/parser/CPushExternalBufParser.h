#pragma once

#include "IBaseParser.h"
#include "engine/common/buffers/CMRingBuffer.h"

namespace intake {

/// Turns pushed bytes into frames of the one sound format that it is told (parser kind 15); it never has a picture.
/// Framed input comes as records {u32 8 + payload size, u32 start ms, u32 span ms, payload}. Unframed input is cut
/// into 20 ms frames, the last one filled up with silence, timed from the start time it is given.
class CPushExternalBufParser final : public IBaseParser {
public:
    static constexpr std::uint32_t kRingBytes = 4u << 20;
    static constexpr std::uint32_t kUnframedSpanMs = 20;

    QM2Result Initialization(const ParserOpenParam& param) override;
    /// QERR_STOPPED without a format to play.
    QM2Result Open() override;
    QM2Result ReadFrame(ParsedFrame& frame) override;
    QM2Result Seek(std::int64_t&) override { return QM2_OK; }
    bool IsSeekable() const override { return false; }
    void Flush() override { m_bEnd = true; }

    std::span<std::uint8_t> writeBuffer() override;
    void commit(std::size_t length) override;
    std::size_t bufferedBytes() const override { return m_ring.GetDataLength(); }

private:
    QM2Result takeFramed(ParsedFrame& frame);
    QM2Result takeUnframed(ParsedFrame& frame);

    CMRingBuffer m_ring;
    std::optional<AudioFormat> m_description;
    bool m_framed = false;
    std::uint32_t m_nextStartMs = 0;
    std::uint32_t m_unframedSize = 0;
    Bytes m_frame;
    std::optional<std::uint32_t> m_audioBase;
    bool m_bEnd = false;
};

} // namespace intake
