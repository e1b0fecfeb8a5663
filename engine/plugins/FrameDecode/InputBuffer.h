#pragma once

#include "adapters/present/Libav.h"

#include <span>

/// Room for one compressed frame, which the source fills and the decoder reads in place. It only ever grows, and its
/// memory is touched only as far as frames reach.
class InputBuffer {
public:
    /// At least `size` bytes, and all there already are; empty when memory runs out. Earlier content may be lost.
    std::span<uint8_t> reserve(size_t size);
    /// Replaces the content by a copy of `bytes`.
    bool assign(std::span<const uint8_t> bytes);

    std::span<const uint8_t> first(size_t size) const { return {m_memory->data, size}; }
    /// Makes `packet` refer to the first `size` bytes.
    bool lend(size_t size, AVPacket& packet);

    void release() { m_memory.reset(); }

private:
    size_t capacity() const { return m_memory ? m_memory->size - AV_INPUT_BUFFER_PADDING_SIZE : 0; }

    libav::Ptr<AVBufferRef> m_memory;
};
