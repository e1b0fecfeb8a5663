/*
 * Reads and writes memory through one cursor, which `advance` moves piece by piece. Between calls
 * the position never exceeds the length, and both the subtraction in `read` and the chunk lookup
 * rely on that.
 */
#include "MemoryStream.h"

#include <algorithm>

std::span<std::byte> MemoryStream::advance(size_t wanted) {
    std::span<std::byte> room;
    if (m_fixed.data()) {
        room = m_fixed.subspan(m_position);
    } else {
        // The position is at most one chunk past the last. Writing 20000 bytes at position 10000
        // takes 6384 from the first chunk, then adds another for the remaining 13616.
        if (m_position / kChunkBytes == m_chunks.size())
            m_chunks.emplace_back();
        room = std::span(m_chunks[m_position / kChunkBytes]).subspan(m_position % kChunkBytes);
    }
    room = room.first(std::min(wanted, room.size()));
    m_position += room.size();
    return room;
}

size_t MemoryStream::read(std::span<std::byte> buffer) {
    const size_t total = std::min(buffer.size(), m_length - m_position);
    for (size_t done = 0; done < total;) {
        const auto piece = advance(total - done);
        std::ranges::copy(piece, buffer.begin() + done);
        done += piece.size();
    }
    return total;
}

size_t MemoryStream::write(std::span<const std::byte> data) {
    size_t done = 0;
    while (done < data.size()) {
        const auto room = advance(data.size() - done);
        if (room.empty())
            break;
        std::ranges::copy(data.subspan(done, room.size()), room.begin());
        done += room.size();
    }
    m_length = std::max(m_length, m_position);
    return done;
}

int MemoryStream::seek(PlatSeekOrigin origin, int64_t offset) {
    const auto from = [&](int64_t base) {
        // Clamps the target to the data: with length 100 and base 40, offset -50 leads to 0 and
        // offset 500 to 100.
        m_position = base + std::clamp(offset, -base, length() - base);
        return 0;
    };
    switch (origin) {
    case PlatSeekOrigin::Start: return from(0);
    case PlatSeekOrigin::End: return from(length());
    case PlatSeekOrigin::Current: return from(position());
    }
    return 1;
}
