#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace bitstream {

using Bytes = std::span<const uint8_t>;

/// Reads bits, most significant first, and never beyond its data. Past the end
/// it yields zeros and ok() turns false, so a parser may read a run of fields
/// and check once.
class BitReader {
public:
    enum class Escaping {
        None,
        NalUnit, ///< drops the 03 of each 00 00 03 (H.264 7.4.1, H.265 7.4.2)
    };

    explicit BitReader(Bytes data, Escaping escaping = Escaping::None) : m_data(data), m_escaping(escaping) {}

    /// Up to 32 bits, without taking them. Looking past the end is no error.
    uint32_t peek(unsigned count) {
        if (m_cached < count)
            refill();
        return count == 0 ? 0 : static_cast<uint32_t>(m_cache >> (64 - count));
    }

    /// Takes up to 32 bits.
    uint32_t bits(unsigned count) {
        const uint32_t value = peek(count);
        if (count > m_cached) {
            m_failed = true;
            m_cached = count;
        }
        m_cache <<= count;
        m_cached -= count;
        m_position += count;
        return value;
    }

    bool flag() { return bits(1) != 0; }
    void skip(size_t count);
    void alignToByte() { skip((8 - m_position % 8) % 8); }

    /// Exp-Golomb codes (H.264 9.1). One that does not fit 32 bits fails the
    /// reader.
    uint32_t ue();
    int32_t se();
    /// Also fails the reader, and yields 0, for a value above `maximum`.
    uint32_t ue(uint32_t maximum);

    /// For a parser that has met a value it refuses.
    void fail() { m_failed = true; }
    bool ok() const { return !m_failed; }

    /// Bits taken so far, escape bytes not counted.
    size_t position() const { return m_position; }
    /// Bits not yet taken, the escape bytes among them counted.
    size_t bitsLeft() const { return (m_data.size() - m_nextByte) * 8 + m_cached; }

private:
    void refill();

    Bytes m_data;
    Escaping m_escaping;
    size_t m_nextByte = 0;
    unsigned m_zeroRun = 0;
    uint64_t m_cache = 0; ///< filled from the top
    unsigned m_cached = 0;
    size_t m_position = 0;
    bool m_failed = false;
};

} // namespace bitstream
