/*
 * Feeds a 64-bit cache byte by byte and decodes Exp-Golomb codes from it.
 */
#include "BitReader.h"

#include <algorithm>
#include <bit>

namespace bitstream {

void BitReader::refill() {
    constexpr uint8_t kEscapeByte = 3;
    // Stops once no whole byte fits; until the data ends this leaves at least 57 bits, ample for a
    // 32-bit peek.
    while (m_cached <= 56 && m_nextByte < m_data.size()) {
        const uint8_t byte = m_data[m_nextByte++];
        const bool isEscape = m_escaping == Escaping::NalUnit && m_zeroRun >= 2 && byte == kEscapeByte;
        m_zeroRun = byte == 0 ? m_zeroRun + 1 : 0;
        if (isEscape)
            continue;
        m_cache |= uint64_t{byte} << (56 - m_cached);
        m_cached += 8;
    }
}

void BitReader::skip(size_t count) {
    // Failure ends the loop, so a huge count costs little.
    while (count > 0 && ok()) {
        const auto step = static_cast<unsigned>(std::min<size_t>(count, 32));
        bits(step);
        count -= step;
    }
}

uint32_t BitReader::ue() {
    const int zeros = std::countl_zero(peek(32));
    if (zeros == 32) {
        fail();
        return 0;
    }
    bits(zeros);
    // For 00101, two zeros are taken, then 101 is 5, which yields 4.
    const uint32_t code = bits(zeros + 1);
    return ok() ? code - 1 : 0;
}

uint32_t BitReader::ue(uint32_t maximum) {
    const uint32_t value = ue();
    if (value <= maximum)
        return value;
    fail();
    return 0;
}

int32_t BitReader::se() {
    const uint32_t code = ue();
    const auto magnitude = static_cast<int32_t>(code / 2 + code % 2);
    // Codes 1, 2, 3, 4 become 1, -1, 2, -2.
    return code % 2 ? magnitude : -magnitude;
}

} // namespace bitstream
