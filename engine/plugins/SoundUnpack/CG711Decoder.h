#pragma once

#include "engine/include/QM2Codec.h"

/// Expands G.711 by the law that its audio information names. It keeps no state between frames.
class CG711Decoder final : public IQM2Decoder {
public:
    ~CG711Decoder() override;

    /// Takes as much input as `output` has room for.
    QM2Result DecodeFrame(std::span<const uint8_t> input, size_t& consumed, std::span<uint8_t> output,
                          size_t& produced) override;
    QM2Result SetParam(const QM2Setting& setting) override;
    QM2Result GetParam(const QM2Query& query) override;
    QM2Result Reset() override { return QM2_OK; }
    QM2Result QueryType(QM2FourCC& codec) override;

    /// True from the first frame on.
    bool initialised() const { return m_initialised; }
    /// The engine's log level as last set, 0 before.
    int logLevel() const { return m_logLevel; }

private:
    void init();

    QM2AudioInfo m_info;
    bool m_initialised = false;
    int m_logLevel = 0;
};
