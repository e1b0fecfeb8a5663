#include "AnnexB.h"

#include <cstring>

namespace bitstream {

std::optional<size_t> findStartCode(Bytes stream, size_t from) {
    // The 01 is rare in coded data, and memchr passes over the rest many bytes at a time.
    for (size_t at = from + 2; at < stream.size(); at += kShortStartCodeSize) {
        const void* one = std::memchr(stream.data() + at, 1, stream.size() - at);
        if (!one)
            break;
        at = static_cast<const uint8_t*>(one) - stream.data();
        if (stream[at - 1] == 0 && stream[at - 2] == 0)
            return at - 2;
    }
    return std::nullopt;
}

std::optional<NalUnit> NalReader::next() {
    while (m_nextStart) {
        const size_t start = *m_nextStart;
        const size_t begin = start + kShortStartCodeSize;
        m_nextStart = findStartCode(m_stream, begin);

        // A unit never ends in a zero byte: those before a start code belong to the stream.
        size_t end = m_nextStart.value_or(m_stream.size());
        while (m_nextStart && end > begin && m_stream[end - 1] == 0)
            --end;
        if (end == begin)
            continue;
        const size_t leadingZero = start > 0 && m_stream[start - 1] == 0 ? 1 : 0;
        return NalUnit{m_stream.subspan(begin, end - begin), start - leadingZero, kShortStartCodeSize + leadingZero};
    }
    return std::nullopt;
}

} // namespace bitstream
