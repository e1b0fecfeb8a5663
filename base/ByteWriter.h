/*
 * Builds binary messages by appending integers, bytes, text and runs of zeros to a buffer held by
 * reference, which must outlive the writer. The fixed-width methods all go through bigEndian or
 * littleEndian. patchU32be alone changes bytes that are already there.
 */
#pragma once

#include "Bytes.h"

namespace zr {

/// Appends fields to a buffer that the caller owns. Calls can be chained.
class ByteWriter {
public:
    explicit ByteWriter(Bytes& out) : m_out(out) {}

    // Counts the whole buffer, including what it held before this writer, so it can be kept as an
    // offset for patchU32be.
    std::size_t size() const { return m_out.size(); }

    ByteWriter& u8(std::uint8_t value) { return bigEndian(value, 1); }
    ByteWriter& u16be(std::uint16_t value) { return bigEndian(value, 2); }
    ByteWriter& u24be(std::uint32_t value) { return bigEndian(value, 3); }
    ByteWriter& u32be(std::uint32_t value) { return bigEndian(value, 4); }
    ByteWriter& u64be(std::uint64_t value) { return bigEndian(value, 8); }
    ByteWriter& u16le(std::uint16_t value) { return littleEndian(value, 2); }
    ByteWriter& u32le(std::uint32_t value) { return littleEndian(value, 4); }
    ByteWriter& u64le(std::uint64_t value) { return littleEndian(value, 8); }

    // Writes the low `width` bytes, highest first: 0x010203 in three bytes is shifted by 16, 8 and
    // 0. Width must not exceed 8, the size of the value.
    ByteWriter& bigEndian(std::uint64_t value, std::size_t width) {
        while (width-- > 0)
            m_out.push_back(static_cast<std::uint8_t>(value >> 8 * width));
        return *this;
    }

    ByteWriter& littleEndian(std::uint64_t value, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i)
            m_out.push_back(static_cast<std::uint8_t>(value >> 8 * i));
        return *this;
    }

    ByteWriter& bytes(ByteView data) {
        m_out.insert(m_out.end(), data.begin(), data.end());
        return *this;
    }

    ByteWriter& text(std::string_view text) { return bytes(asBytes(text)); }

    ByteWriter& zeros(std::size_t count) {
        m_out.resize(m_out.size() + count);
        return *this;
    }

    /// Fills in a length that was not known when its place was written.
    void patchU32be(std::size_t offset, std::uint32_t value) {
        // at() throws if the four bytes have not been written yet.
        for (std::size_t i = 0; i < 4; ++i)
            m_out.at(offset + i) = static_cast<std::uint8_t>(value >> 8 * (3 - i));
    }

private:
    Bytes& m_out;
};

} // namespace zr
