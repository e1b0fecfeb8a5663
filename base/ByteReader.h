#pragma once

#include "Bytes.h"

namespace zr {

/// Reads bytes that came from outside. A read past the end yields zero (or an empty view) and leaves the reader failed
/// for good, so a parser reads a whole structure and asks ok() once. Does not own the bytes.
class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(ByteView data) : m_data(data) {}

    bool ok() const { return m_ok; }
    bool atEnd() const { return remaining() == 0; }
    std::size_t position() const { return m_position; }
    std::size_t remaining() const { return m_data.size() - m_position; }
    /// What is left, without consuming it.
    ByteView rest() const { return m_data.subspan(m_position); }

    std::uint8_t u8() { return static_cast<std::uint8_t>(bigEndian(1)); }
    std::uint16_t u16be() { return static_cast<std::uint16_t>(bigEndian(2)); }
    std::uint32_t u24be() { return static_cast<std::uint32_t>(bigEndian(3)); }
    std::uint32_t u32be() { return static_cast<std::uint32_t>(bigEndian(4)); }
    std::uint64_t u64be() { return bigEndian(8); }
    std::uint16_t u16le() { return static_cast<std::uint16_t>(littleEndian(2)); }
    std::uint32_t u32le() { return static_cast<std::uint32_t>(littleEndian(4)); }
    std::uint64_t u64le() { return littleEndian(8); }

    std::uint64_t bigEndian(std::size_t width) {
        std::uint64_t value = 0;
        for (const std::uint8_t byte : bytes(width))
            value = value << 8 | byte;
        return value;
    }

    std::uint64_t littleEndian(std::size_t width) {
        const ByteView field = bytes(width);
        std::uint64_t value = 0;
        for (auto byte = field.rbegin(); byte != field.rend(); ++byte)
            value = value << 8 | *byte;
        return value;
    }

    ByteView bytes(std::size_t count) {
        if (count > remaining()) {
            fail();
            return {};
        }
        m_position += count;
        return m_data.subspan(m_position - count, count);
    }

    std::string_view text(std::size_t count) { return asText(bytes(count)); }
    void skip(std::size_t count) { bytes(count); }

    /// A reader over the next `count` bytes; failed if they are not there.
    ByteReader sub(std::size_t count) {
        ByteReader part(bytes(count));
        part.m_ok = m_ok;
        return part;
    }

    /// For a parser that finds a value it cannot accept.
    void fail() {
        m_ok = false;
        m_position = m_data.size();
    }

private:
    ByteView m_data;
    std::size_t m_position = 0;
    bool m_ok = true;
};

} // namespace zr
