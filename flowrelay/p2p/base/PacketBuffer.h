// The buffer in which the tunnel layer assembles outgoing frames. Belongs to one owner at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace TRBBase {

struct packetBuffer {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t end = 0;          // offset after the last byte written
    std::size_t readPosition = 0; // offset of the first byte not yet consumed
    std::size_t capacity = 0;

    std::size_t unconsumed() const { return end - readPosition; }
};

/// Moves the unconsumed bytes into a new block of `capacity` bytes, at offset 0. 0, or 0xFF when there is no memory
/// or the capacity cannot hold the unconsumed bytes (the buffer then stays as it was).
std::uint8_t compactResize(packetBuffer& buffer, std::size_t capacity);

} // namespace TRBBase
