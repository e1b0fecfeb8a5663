#include "InputBuffer.h"

#include <algorithm>

std::span<uint8_t> InputBuffer::reserve(size_t size) {
    constexpr size_t kSmallest = 64 * 1024;
    // The decoder gives a frame back within the call that decodes it, but does not promise to.
    if (!m_memory || size > capacity() || !av_buffer_is_writable(m_memory.get()))
        m_memory.reset(av_buffer_alloc(std::max({size, capacity(), kSmallest}) + AV_INPUT_BUFFER_PADDING_SIZE));
    return {m_memory ? m_memory->data : nullptr, capacity()};
}

bool InputBuffer::assign(std::span<const uint8_t> bytes) {
    const std::span<uint8_t> room = reserve(bytes.size());
    if (!room.empty())
        std::ranges::copy(bytes, room.begin());
    return !room.empty();
}

bool InputBuffer::lend(size_t size, AVPacket& packet) {
    if (size == 0 || size > capacity())
        return false;
    // The decoder reads a little past the end, and must find zeros there.
    std::fill_n(m_memory->data + size, AV_INPUT_BUFFER_PADDING_SIZE, 0);
    packet.buf = av_buffer_ref(m_memory.get());
    packet.data = m_memory->data;
    packet.size = static_cast<int>(size);
    return packet.buf != nullptr;
}
