#pragma once

#include "engine/common/bitstream/ParameterSets.h"

namespace mp4 {

/// Looks into an elementary stream without decoding it.
class CBaseES {
public:
    enum class Picture { None = 0, Intra = 1, Predicted = 2, Bidirectional = 3, Key = 6 };

    struct Header {
        Picture picture = Picture::None;
        std::size_t consumed = 0; ///< The bytes before the unit that decided.
    };

    virtual ~CBaseES() = default;

    /// The offset of the header of the first unit of this type; type 0 stands for any.
    virtual std::optional<std::size_t> FindNal(bitstream::Bytes stream, int wantedType) const = 0;
    /// The kind of the first picture in a byte stream.
    virtual Header ParseHeader(bitstream::Bytes stream) = 0;
};

/// Remembers the last sequence parameter set that it has met.
class CH265 final : public CBaseES {
public:
    std::optional<std::size_t> FindNal(bitstream::Bytes stream, int wantedType) const override;
    Header ParseHeader(bitstream::Bytes stream) override;

    /// `unit` begins at its header.
    bool ParseSps(bitstream::Bytes unit);
    const bitstream::H265Sps& sps() const { return m_sps; }

private:
    Picture sliceKind(bitstream::Bytes unit) const;
    std::uint64_t picSizeInCtbsY() const;

    bitstream::H265Sps m_sps;
};

} // namespace mp4
