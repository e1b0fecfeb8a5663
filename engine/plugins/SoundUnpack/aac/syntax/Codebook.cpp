/*
 * Builds a codebook's entries from the number of codewords of each length and the symbols in
 * codeword order, together with the prefix index that lets Codebook::read start its search close
 * to the match.
 */
#include "Codebook.h"

namespace aac {
namespace {

// Takes the digits from the last to the first. With four digits from -1 to 1 the base is 3, and
// symbol 50 (digits 1, 2, 1, 2) gives 0, 1, 0, 1.
Codebook::Entry entryFor(unsigned symbol, const Codebook::Shape& shape) {
    const unsigned base = shape.highest - shape.lowest + 1;
    const bool holdsMagnitudes = shape.lowest == 0;
    Codebook::Entry entry{};
    for (unsigned digit = shape.dimension; digit-- > 0; symbol /= base) {
        entry.values[digit] = static_cast<int8_t>(shape.lowest + static_cast<int>(symbol % base));
        entry.signBits += holdsMagnitudes && entry.values[digit] != 0;
    }
    return entry;
}

} // namespace

Codebook::Codebook(Shape shape, std::span<const uint8_t> countsByLength, std::span<const uint16_t> symbols)
    : m_dimension(shape.dimension) {
    uint32_t limit = 0;
    for (uint8_t length = 1; length <= countsByLength.size(); ++length) {
        for (unsigned i = 0; i < countsByLength[length - 1]; ++i) {
            Entry entry = entryFor(symbols[m_entries.size()], shape);
            entry.length = length;
            // A codeword of n bits covers 2^(19 - n) of the 19-bit numbers, so the limits rise, as
            // the binary search below requires.
            entry.limit = limit += 1U << (kLongest - length);
            m_entries.push_back(entry);
        }
    }
    for (uint32_t prefix = 0; prefix < m_firstByPrefix.size(); ++prefix) {
        const auto first = std::ranges::upper_bound(m_entries, prefix << (kLongest - kPrefixBits), {}, &Entry::limit);
        m_firstByPrefix[prefix] = static_cast<uint16_t>(first - m_entries.begin());
    }
}

} // namespace aac
