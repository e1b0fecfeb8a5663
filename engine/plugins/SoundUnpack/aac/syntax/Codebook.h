#pragma once

#include "engine/plugins/SoundUnpack/aac/Basics.h"

#include <vector>

namespace aac {

/// One of AAC's Huffman codebooks. Each is complete, so any run of bits begins with a codeword.
class Codebook {
public:
    /// A symbol is a number of `dimension` digits, each of which stands for a value in this range.
    struct Shape {
        unsigned dimension;
        int lowest;
        int highest;
    };

    struct Entry {
        uint32_t limit; ///< the next entry's codeword, filled up with zeros to kLongest bits
        uint8_t length;
        uint8_t signBits; ///< how many follow the codeword
        std::array<int8_t, 4> values;
    };

    static const Codebook& scaleFactors();
    /// Codebooks 1 to 11.
    static const Codebook& spectrum(unsigned number);

    Codebook(Shape shape, std::span<const uint8_t> countsByLength, std::span<const uint16_t> symbols);

    unsigned dimension() const { return m_dimension; }

    const Entry& read(BitReader& reader) const {
        const uint32_t ahead = reader.peek(kLongest);
        const Entry* entry = &m_entries[m_firstByPrefix[ahead >> (kLongest - kPrefixBits)]];
        while (ahead >= entry->limit) // only the rare codewords that are longer than the prefix
            ++entry;
        reader.bits(entry->length);
        return *entry;
    }

private:
    static constexpr unsigned kLongest = 19;
    static constexpr unsigned kPrefixBits = 10;

    unsigned m_dimension;
    std::vector<Entry> m_entries; ///< in the order of their codewords
    std::array<uint16_t, 1 << kPrefixBits> m_firstByPrefix;
};

/// The step from one scale factor, noise energy or intensity position to the next.
inline int readScaleStep(BitReader& reader) {
    return Codebook::scaleFactors().read(reader).values[0];
}

} // namespace aac
