#pragma once

#include "base/Bytes.h"
#include "engine/plugins/SoundUnpack/aac/syntax/Codebook.h"

#include <string>

/// Spells out AAC syntax that no encoder at hand writes. Calls can be chained.
class Bits {
public:
    Bits& put(unsigned count, uint64_t value) {
        while (count-- > 0)
            m_bits.push_back(count < 64 && (value >> count & 1));
        return *this;
    }
    Bits& put(const Bits& more) {
        m_bits.insert(m_bits.end(), more.m_bits.begin(), more.m_bits.end());
        return *this;
    }
    Bits& align() { return put((8 - m_bits.size() % 8) % 8, 0); }

    /// The codeword of these values, found by trying each in turn.
    Bits& code(const aac::Codebook& book, std::array<int8_t, 4> values) {
        constexpr unsigned kLongest = 19;
        for (uint32_t word = 0;;) {
            const zr::Bytes bytes = Bits().put(kLongest, word).bytes();
            aac::BitReader reader(bytes);
            const aac::Codebook::Entry& entry = book.read(reader);
            if (entry.values == values)
                return put(entry.length, word >> (kLongest - entry.length));
            word = entry.limit;
        }
    }
    Bits& scaleStep(int8_t step) { return code(aac::Codebook::scaleFactors(), {step}); }

    /// A program_config_element of the LC type at 48 kHz with these front elements: whether it is a pair, and its tag.
    Bits& program(const std::vector<std::pair<bool, unsigned>>& front, unsigned extraPairs = 0) {
        put(4, 0).put(2, 1).put(4, 3).put(4, front.size()).put(4, extraPairs).put(4, extraPairs).put(12, 0);
        for (const auto& [isPair, tag] : front)
            put(1, isPair).put(4, tag);
        for (unsigned i = 0; i < 2 * extraPairs; ++i)
            put(1, 1).put(4, i);
        return align().put(8, 2).put(16, 'hi');
    }

    zr::Bytes bytes() const {
        zr::Bytes bytes((m_bits.size() + 7) / 8);
        for (size_t i = 0; i < m_bits.size(); ++i)
            bytes[i / 8] |= m_bits[i] << (7 - i % 8);
        return bytes;
    }

private:
    std::vector<bool> m_bits;
};
