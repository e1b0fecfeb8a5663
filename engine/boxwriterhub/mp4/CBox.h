#pragma once

#include "CMFPacker.h"
#include "base/ByteWriter.h"

#include <initializer_list>

namespace mp4 {

/// One box being written into a buffer (ISO/IEC 14496-12, 4.2). All that is appended while it lives, other boxes
/// included, is its content; its size is filled in when it goes.
class CBox : public zr::ByteWriter {
public:
    static constexpr std::uint32_t kHeaderSize = 8;

    CBox(zr::ByteWriter& parent, FourCC type) : ByteWriter(parent), m_start(size()) { u32be(0).u32be(type); }
    CBox(zr::ByteWriter& parent, const char (&type)[5]) : CBox(parent, code(type)) {}
    /// A full box.
    CBox(zr::ByteWriter& parent, const char (&type)[5], std::uint8_t version, std::uint32_t flags = 0)
        : CBox(parent, type) {
        u8(version).u24be(flags);
    }
    CBox(const CBox&) = delete;
    ~CBox() { patchU32be(m_start, static_cast<std::uint32_t>(size() - m_start)); }

    CBox& words(std::initializer_list<std::uint32_t> values) {
        for (const std::uint32_t value : values)
            u32be(value);
        return *this;
    }

    CBox& identityMatrix() { return words({kFixedOne, 0, 0, 0, kFixedOne, 0, 0, 0, 0x40000000}); }

    /// 1.0 as a 16.16 fixed-point number.
    static constexpr std::uint32_t kFixedOne = 0x10000;

private:
    std::size_t m_start;
};

/// A header box takes version 1, with times of 64 bits, only when its duration needs that.
struct TimeFields {
    explicit TimeFields(std::uint64_t duration) : version(duration > UINT32_MAX ? 1 : 0), width(version ? 8 : 4) {}

    std::uint8_t version;
    std::size_t width;
};

/// The variant of the format that a packer writes.
struct FileVariant {
    enum Flag : std::uint32_t {
        kMovieInFront = 0x02,  ///< The movie box goes into room reserved before the media data.
        kExplicitNoSbr = 0x10, ///< The AAC configuration says that there is no spectral band replication.
        kCamcorder = 0x20,     ///< Brand mp42, local times, a video timescale of 30000.
        kQuickTime = 0x40,
        kSlicesOnly = 0x80, ///< H.264 samples hold nothing but slices.
    };

    bool has(std::uint32_t anyOf) const { return (flags & anyOf) != 0; }
    /// Parameter sets appear in the sample entry only.
    bool isStrict() const { return trackVariant != 0 || has(kQuickTime | kSlicesOnly); }

    bool pspMode = false; ///< For portable players.
    std::uint32_t trackVariant = 0;
    std::uint32_t flags = 0;
};

} // namespace mp4
